#pragma once
// The sub-commands of qvtool. Each takes the arguments after its own name and
// returns the process exit status.
namespace qvtool {

int Inspect(int argc, char** argv);
int Extract(int argc, char** argv);
int Pack(int argc, char** argv);
int Render(int argc, char** argv);
int Install(int argc, char** argv);
int Uninstall(int argc, char** argv);

}  // namespace qvtool
