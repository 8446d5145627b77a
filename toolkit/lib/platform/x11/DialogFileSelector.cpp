/*
 * Runs the file dialog as a separate program and reads its answer from a pipe. runModalInternal
 * picks zenity, else kdialog, from PATH with findProgramOnPath and builds the argument vector with
 * commandFor. runAndRead spawns that program with its standard output on the pipe, collects
 * everything it prints and waits for it to exit. The printed text, stripped of trailing line
 * breaks, becomes the single selected file. When the parent frame is an X11 frame, its window id
 * is passed so the dialog can attach to it.
 */
#include "DialogFileSelector.h"

#include "X11Frame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

// posix_spawn takes the environment explicitly; passing `environ` gives the child the host's
// environment.
extern char** environ;

namespace VSTGUI {

namespace {

// The last path component, so commandFor recognises kdialog by name wherever it is installed.
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename(); }

// The suggested file: the default name inside the initial folder.
std::string suggestedPath(const CNewFileSelector& selector)
{
    std::filesystem::path path(selector.getInitialDirectory());
    if (!selector.getDefaultSaveName().empty()) path /= selector.getDefaultSaveName();
    std::string text = path.string();
    // Without a default name, a slash is appended so the suggestion ends as a folder path: e.g.
    // initial folder /home/u gives /home/u/.
    if (selector.getDefaultSaveName().empty() && !text.empty() && text.back() != '/') text += '/';
    return text;
}

// Runs `command` and collects what it prints; false when it cannot start or
// does not exit with status 0.
bool runAndRead(const std::vector<std::string>& command, std::string& output)
{
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child except the dup2 onto its standard output, so the
    // reader sees end of file once the child exits.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    // The strings are borrowed from `command`, which outlives the spawn.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // argv[0] doubles as the program path, and posix_spawn does not search PATH, so callers pass
    // the full path from findProgramOnPath.
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or read would never see end of file.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited;
    // Waiting only after the pipe is drained keeps a child with much output from blocking on a
    // full pipe while the parent waits.
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // A host that reaps children itself leaves no status; the output decides.
    if (waited < 0) return errno == ECHILD;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string findProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string directories(path);
    size_t start = 0;
    // `<=` also visits an empty last entry after a trailing colon; it is then skipped as not
    // absolute.
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        // Only absolute folders: a relative PATH entry would depend on the
        // host's working directory.
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate = directory + "/" + name;
            // A folder passes X_OK too, so folders are ruled out separately.
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> DialogFileSelector::commandFor(const std::string& programPath) const
{
    std::vector<std::string> command{programPath};
    const std::string suggested = suggestedPath(*this);
    X11PlatformFrame* window = getX11Frame(getParentFrame());
    // The X11 window id in decimal, or empty when the parent frame is not an X11 frame.
    const std::string parentWindow = window ? std::to_string(window->getWindow()) : std::string();
    // Any program not named kdialog gets zenity's arguments.
    if (fileName(programPath) == "kdialog") {
        if (!getTitle().empty()) command.insert(command.end(), {"--title", getTitle()});
        if (!parentWindow.empty()) command.insert(command.end(), {"--attach", parentWindow});
        switch (getStyle()) {
            case kSelectSaveFile:
                command.push_back("--getsavefilename");
                break;
            case kSelectDirectory:
                command.push_back("--getexistingdirectory");
                break;
            case kSelectFile:
                command.push_back("--getopenfilename");
                break;
        }
        // kdialog takes the start path as a positional argument after the mode; "." is passed when
        // nothing is suggested.
        command.push_back(suggested.empty() ? std::string(".") : suggested);
        return command;
    }
    command.push_back("--file-selection");
    if (getStyle() == kSelectSaveFile)
        command.insert(command.end(), {"--save", "--confirm-overwrite"});
    if (getStyle() == kSelectDirectory) command.push_back("--directory");
    if (!getTitle().empty()) command.push_back("--title=" + getTitle());
    if (!suggested.empty()) command.push_back("--filename=" + suggested);
    if (!parentWindow.empty()) command.push_back("--attach=" + parentWindow);
    return command;
}

bool DialogFileSelector::runModalInternal()
{
    std::string program = findProgramOnPath("zenity");
    if (program.empty()) program = findProgramOnPath("kdialog");
    if (program.empty()) return false;
    std::string output;
    // A program that fails to start or exits with a non-zero status selects nothing.
    if (!runAndRead(commandFor(program), output)) return false;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // One path per dialog; a name with a line break is not a path we can trust.
    if (output.empty() || output.find('\n') != std::string::npos) return false;
    // The path is taken as printed, without checking that it exists.
    selectedFiles.push_back(output);
    return true;
}

CNewFileSelector* makeDialogFileSelector(CFrame* parent, CNewFileSelector::Style style)
{
    return new DialogFileSelector(parent, style);
}

}  // namespace VSTGUI
