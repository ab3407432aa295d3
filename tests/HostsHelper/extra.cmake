# The helper's end-to-end tests run the real programs: the test build on
# temporary files, the release build only where it refuses before touching
# any file.
add_dependencies(${target} quillmoor-hosts-helper-test quillmoor-hosts-helper)
target_compile_definitions(${target} PRIVATE
  QM_TEST_HELPER_BINARY="$<TARGET_FILE:quillmoor-hosts-helper-test>"
  QM_RELEASE_HELPER_BINARY="$<TARGET_FILE:quillmoor-hosts-helper>")
