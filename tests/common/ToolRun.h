#pragma once

// Runs one of the project's command-line tools (a test host) as a script would, and gives back its exit
// status and what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testtools
{
struct ToolRun
{
    int status = -1; // -1 when the tool could not be run or did not exit normally
    std::string out;
};

inline std::string ShellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// words[0] is the program. Standard error joins the output unless keepErrorsApart is set, in which case
// it goes to the test's own standard error.
inline ToolRun RunTool(const std::vector<std::string>& words, bool keepErrorsApart = false)
{
    std::string command;
    for (const std::string& word : words)
        command += (command.empty() ? "" : " ") + ShellQuoted(word);
    if (!keepErrorsApart)
        command += " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace testtools
