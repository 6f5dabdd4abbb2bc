#include "gui/window/application.h"
#include "platform/memoryreuse.h"

int main(int argc, char** argv)
{
    // Browsing photos frees and allocates the same large buffers again and again.
    keepFreedMemoryForReuse();
    return runProgram(argc, argv);
}
