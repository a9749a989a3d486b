// ZUBEN: the interactive restriction-mapping program (editor/program.h).
#include "editor/program.h"

int main(int argc, char** argv) {
    return RunZuben(argc, argv);
}
