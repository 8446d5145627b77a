// Opens a VST 3 plug-in's editor (the built Tarrow.vst3 by default) in a
// window that behaves like one kind of Linux host, on the display in DISPLAY:
//
//   tarrow-editor [--embedder sizing-first|strict|silent] [--seconds N]
//                 [--content-scale F] [bundle]
//
// Runs until Ctrl+C (or for N seconds). Prints every breach of the XEmbed
// hand-shake the host saw and exits with 1 if there was one.

#include "HostContext.h"
#include "PlugFrame.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "XEmbedHost.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Steinberg;

namespace {

// Written only by requestStop and read by the run loop in main; a volatile sig_atomic_t is the
// kind of object a signal handler may write.
volatile std::sig_atomic_t stopRequested = 0;

// Handler for SIGINT and SIGTERM. It only raises the flag, so the loop in main ends after its
// current runFor slice and the normal close, release and fault report still happen.
void requestStop(int) { stopRequested = 1; }

int fail(const std::string& message)
{
    std::fprintf(stderr, "tarrow-editor: %s\n", message.c_str());
    // Exit code 2 marks usage and set-up errors, which keeps them apart from 1, the code for
    // faults the host saw.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string bundle = TARROW_BUNDLE_PATH;
    auto kind = TarrowHost::EmbedderKind::SizingFirst;
    double seconds = 0;
    float contentScale = 1.f;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given as the last argument has no value, so it falls through to the usage
        // branch instead of reading past argv.
        if (argument == "--embedder" && i + 1 < argc) {
            const std::string name = argv[++i];
            bool known = false;
            for (auto candidate :
                 {TarrowHost::EmbedderKind::SizingFirst, TarrowHost::EmbedderKind::Strict,
                  TarrowHost::EmbedderKind::Silent})
                if (name == TarrowHost::embedderName(candidate)) kind = candidate, known = true;
            if (!known) return fail("unknown embedder \"" + name + "\"");
        } else if (argument == "--seconds" && i + 1 < argc) {
            // strtod yields 0 for text it cannot parse, and any value of 0 or below means "run
            // until stopped".
            seconds = std::strtod(argv[++i], nullptr);
        } else if (argument == "--content-scale" && i + 1 < argc) {
            contentScale = std::strtof(argv[++i], nullptr);
        } else if (!argument.empty() && argument[0] != '-') {
            bundle = argument;
        } else {
            return fail(
                "usage: tarrow-editor [--embedder sizing-first|strict|silent] "
                "[--seconds N] [--content-scale F] [bundle]");
        }
    }

    std::string error;
    auto module = TarrowHost::PluginModule::load(bundle, error);
    if (!module) return fail(error);
    auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    if (!plugin) return fail(error);
    TarrowHost::HostContext hostContext;
    if (plugin->initialize(&hostContext) != kResultOk) return fail("initialize failed");
    IPlugView* view = plugin->controller()->createView(Vst::ViewType::kEditor);
    if (!view) return fail("the plug-in has no editor");
    // A scale is requested only when it differs from 1. A refusal is reported but does not stop
    // the run.
    if (contentScale != 1.f) {
        FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
        if (!scaling || scaling->setContentScaleFactor(contentScale) != kResultTrue)
            std::fprintf(stderr, "tarrow-editor: content scale %g refused\n",
                         static_cast<double>(contentScale));
    }

    TarrowHost::PlugFrame frame;
    auto host = TarrowHost::XEmbedHost::create(kind, error);
    if (!host) return fail(error);
    if (!host->open(view, frame, error)) return fail(error);
    // The handlers are installed only once the editor is open, so a Ctrl+C during set-up still
    // ends the process at once.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Each pass adds 0.1 for one runFor(100) call, so the loop makes about ten calls per requested
    // second. With seconds at 0 or below, only the stop flag ends it.
    for (double elapsed = 0; !stopRequested && (seconds <= 0 || elapsed < seconds); elapsed += 0.1)
        frame.runFor(100);
    // The window is closed before the view is released, so the view is never freed while it is
    // still embedded.
    host->close();
    view->release();
    for (const std::string& fault : host->faults()) std::printf("fault: %s\n", fault.c_str());
    // Exit code 1 when the host recorded any fault, otherwise 0.
    return host->faults().empty() ? 0 : 1;
}
