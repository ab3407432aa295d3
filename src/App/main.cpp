#include "App/QuillmoorApp.h"

int main(int argc, char **argv)
{
    return qm::QuillmoorApp::run(argc, argv);
}
