/*
 * Registers a subcommand that draws a document's score view to an SVG file. Parsing fills a shared
 * argument struct; the returned function then loads the document, checks the options against it
 * and writes the file. Bad options and failed writes give exit code 2, success 0.
 */
#include "host/mnhost/picture_command.h"

#include "host/core/input.h"
#include "host/core/runner.h"
#include "host/core/svgview.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

struct PictureArguments {
    std::string document;
    std::string measures;
    int part = 0;
    // Needed because 0 is itself a valid part (the score), so the number alone cannot tell whether
    // the option was given.
    bool partGiven = false;
    int width = 1000;
    std::string out;
};

int BadInput(const std::string& message) {
    std::cerr << mnhost::ErrorLine(message);
    return 2;
}

int RunPicture(const PictureArguments& a) {
    mnhost::Document doc;
    std::string error;
    if (!mnhost::LoadDocumentFile(a.document, &doc, &error)) return BadInput(error);
    mnhost::ViewOptions options;
    options.width = a.width;
    if (a.width < 1 || a.width > 100000)
        return BadInput("--width: " + std::to_string(a.width) + " is not 1 to 100000 pixels");
    if (!a.measures.empty()) {
        if (!mnhost::ParseRange(a.measures, &options.firstMeasure, &options.lastMeasure))
            return BadInput("--measures: '" + a.measures + "' is not A-B or A");
        // Checked here because the limit comes from the loaded document. With 12 measures, 10-14
        // fails on its end, and a range read as first 5, last 3 fails on its order.
        if (options.firstMeasure < 1 || options.lastMeasure > doc.measureCount ||
            options.firstMeasure > options.lastMeasure)
            return BadInput("--measures: " + a.measures + " is not a stretch of the document's measures 1-" +
                            std::to_string(doc.measureCount));
    }
    if (a.partGiven) {
        // The range tests must precede the cast: 65537 narrowed to 16 bits would become 1 and
        // could pass as an existing part.
        if (a.part < 0 || a.part > INT16_MAX || !doc.HasPart(static_cast<int16_t>(a.part)))
            return BadInput("--part: " + std::to_string(a.part) + " is no part of the document");
        options.part = a.part;
    }
    if (!mnhost::WriteScoreViewSvg(doc, options, a.out, &error)) return BadInput("--out: " + error);
    return 0;
}

}  // namespace

std::function<int()> AddPictureCommand(CLI::App& app) {
    auto args = std::make_shared<PictureArguments>();
    CLI::App* picture = app.add_subcommand("picture", "draw a document's score view as an SVG file");
    picture->add_option("DOC", args->document, "the document file")->required();
    picture->add_option("--measures", args->measures, "the measures drawn, A-B or A (default: all)");
    picture->add_option("--part", args->part, "the part whose settings show (0 = score; default: the document's)")
        ->each([args](const std::string&) { args->partGiven = true; });
    picture->add_option("--width", args->width, "the width in pixels the systems wrap to")->capture_default_str();
    picture->add_option("--out", args->out, "the SVG file to write")->required();
    // Holding the shared pointer keeps the option storage alive through parsing, which happens
    // after this function returns.
    return [picture, args]() { return *picture ? RunPicture(*args) : -1; };
}
