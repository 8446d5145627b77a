// Toolkit costs that bound the editor: reading the UI description, a full
// redraw of the 741 x 700 editor, and an idle tick with nothing changed.
// Each has a baseline measured in the same run (expat alone over the same
// bytes; one full-window image copy) so that figures compare across machines.

#include "PedalDocument.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <expat.h>

#include <stdexcept>

using namespace VSTGUI;

namespace {

const std::string& document()
{
    static const std::string xml = toolkit_bench::pedalDocument();
    return xml;
}

// Builds nothing and binds nothing: the standard classes only.
struct NoController : IController {
    void valueChanged(CControl*) override {}
};

struct OpenEditor {
    OpenEditor()
    {
        const std::string& xml = document();
        description = makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size()));
        if (!description->parse()) throw std::runtime_error(description->getParseError());
        frame = new CFrame(CRect(0, 0, 741, 700), nullptr);
        frame->open(nullptr);
        CView* view = description->createView("Editor", &controller);
        if (!view) throw std::runtime_error("no Editor template");
        frame->addView(view);
        window = getHeadlessFrame(frame);
        frame->idle();
    }
    ~OpenEditor() { frame->close(); }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    NoController controller;
    SharedPointer<UIDescription> description;
    CFrame* frame = nullptr;
    HeadlessPlatformFrame* window = nullptr;
};

void BM_Baseline_ExpatOnly(benchmark::State& state)
{
    const std::string& xml = document();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(
            XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_Baseline_ExpatOnly)->Unit(benchmark::kMillisecond);

void BM_ParseDescription(benchmark::State& state)
{
    const std::string& xml = document();
    for (auto _ : state) {
        auto description = makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size()));
        if (!description->parse()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(description.get());
    }
    state.counters["document_bytes"] = static_cast<double>(xml.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ParseDescription)->Unit(benchmark::kMillisecond);

// Parsing plus what opening the editor adds: every bitmap decoded and the
// whole "Editor" template built and attached.
void BM_ParseDecodeAndBuildEditor(benchmark::State& state)
{
    for (auto _ : state) {
        OpenEditor editor;
        benchmark::DoNotOptimize(editor.frame);
    }
}
BENCHMARK(BM_ParseDecodeAndBuildEditor)->Unit(benchmark::kMillisecond);

void BM_Baseline_FullWindowImageCopy(benchmark::State& state)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 741, 700);
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 741, 700);
    {
        // A fresh surface is known to be clear, which cairo would skip.
        cairo_t* cr = cairo_create(source);
        cairo_set_source_rgba(cr, 0.8, 0.4, 0.6, 0.9);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_Baseline_FullWindowImageCopy)->Unit(benchmark::kMillisecond);

void BM_FullRedraw741x700(benchmark::State& state)
{
    OpenEditor editor;
    for (auto _ : state) {
        editor.frame->invalid();
        editor.window->flush();
    }
    state.counters["rects_per_redraw"] =
        static_cast<double>(editor.window->lastDrawnRects().size());
}
BENCHMARK(BM_FullRedraw741x700)->Unit(benchmark::kMillisecond);

void BM_IdleTickNothingChanged(benchmark::State& state)
{
    OpenEditor editor;
    uint64_t drawnBefore = editor.window->drawCount();
    for (auto _ : state) editor.frame->idle();
    auto drawn = static_cast<double>(editor.window->drawCount() - drawnBefore);
    state.counters["rects_drawn"] = drawn;
    if (drawn != 0) state.SkipWithError("an idle tick with nothing changed drew something");
}
BENCHMARK(BM_IdleTickNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
