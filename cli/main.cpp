/*
 * Runs two preparations in order, then exits with runCli's result.
 */
#include "cli/CliApp.h"
#include "cli/CliInputs.h"
#include "net/InitNetwork.h"

int main(int argc, char** argv)
{
    holdClosedStandardInput();
    initNetwork();
    return runCli(argc, argv);
}
