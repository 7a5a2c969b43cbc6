#include "cli/CliApp.h"
#include "net/InitNetwork.h"

int main(int argc, char** argv)
{
    InitNetwork();
    return RunCli(argc, argv);
}
