// Which of the program's functions ran, in the order they first ran: linked
// into a build compiled with -finstrument-functions (QUILLMOOR_RECORD_CALLS),
// and read by scripts/order-code. Not part of any program that ships.
//
// Every function's entry calls the hook below with its own address. The first
// call of each function takes a slot of a fixed table and appends the address
// to the list; later calls only find it. At exit the list is written, one
// offset from the program's first byte per line (in decimal, as `nm -t d`
// prints addresses), to QM_CALL_RECORD_DIR/<program>-<pid>.txt.
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define QM_NO_RECORD __attribute__((no_instrument_function))

enum { kSlots = 1u << 20 };

static _Atomic uintptr_t g_slots[kSlots];
static _Atomic uintptr_t g_order[kSlots];
static _Atomic unsigned g_count;

extern const char __ehdr_start[];

QM_NO_RECORD void __cyg_profile_func_enter(void *function, void *caller)
{
    (void)caller;
    const uintptr_t address = (uintptr_t)function;
    unsigned slot = (unsigned)((address * UINT64_C(0x9E3779B97F4A7C15)) >> 40) & (kSlots - 1);
    for (unsigned probes = 0; probes < kSlots; ++probes, slot = (slot + 1) & (kSlots - 1)) {
        uintptr_t found = atomic_load_explicit(&g_slots[slot], memory_order_acquire);
        if (found == 0) {
            if (atomic_compare_exchange_strong(&g_slots[slot], &found, address)) {
                const unsigned index = atomic_fetch_add(&g_count, 1);
                if (index < kSlots)
                    atomic_store_explicit(&g_order[index], address, memory_order_release);
                return;
            }
        }
        if (found == address)
            return;
    }
}

QM_NO_RECORD void __cyg_profile_func_exit(void *function, void *caller)
{
    (void)function;
    (void)caller;
}

QM_NO_RECORD __attribute__((destructor)) static void writeRecord(void)
{
    char program[256] = "program";
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0)
        program[length] = '\0';
    const char *name = strrchr(program, '/') ? strrchr(program, '/') + 1 : program;
    char path[512];
    snprintf(path, sizeof path, "%s/%s-%d.txt", QM_CALL_RECORD_DIR, name, (int)getpid());
    FILE *file = fopen(path, "w");
    if (!file)
        return;
    unsigned count = atomic_load(&g_count);
    if (count > kSlots)
        count = kSlots;
    for (unsigned i = 0; i < count; ++i) {
        const uintptr_t address = atomic_load_explicit(&g_order[i], memory_order_acquire);
        if (address != 0)
            fprintf(file, "%llu\n", (unsigned long long)(address - (uintptr_t)__ehdr_start));
    }
    fclose(file);
}
