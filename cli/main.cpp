#include "CliApp.h"
#include "InitNetwork.h"

int main(int argc, char** argv)
{
    InitNetwork();
    return RunCli(argc, argv);
}
