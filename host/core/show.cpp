#include "host/core/show.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <utility>
#include <vector>

namespace mnhost {
namespace {

std::string StyleText(const RegionFields& f) {
    int style = RegionStyle(f);
    if (style >= 0) return std::to_string(style) + " \"" + RegionStyleName(style) + "\"";
    char text[96];
    std::snprintf(text, sizeof text, "none (base %u, start character 0x%X, flags 0x%04X)", f.base, f.startChar,
                  f.styleFlags);
    return text;
}

std::string Quoted(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

std::string Range(int a, int b) { return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b); }

}  // namespace

void ShowDocument(const Document& doc, const std::string& name, std::ostream& out) {
    char version[16];
    std::snprintf(version, sizeof version, "0x%08X", doc.hostVersion);
    out << "Document " << name << ": id " << doc.id << ", host version " << version << ", " << doc.measureCount
        << " measures, " << doc.staves.size() << " staves, current part " << doc.currentPart << "\n";
    out << "Staves in slot order:";
    for (size_t i = 0; i < doc.staves.size(); ++i) out << " " << (i + 1) << "=" << doc.staves[i].number;
    out << "\n\n";

    std::vector<std::pair<int16_t, RegionFields>> regions;
    auto table = doc.records.find(kTagRegion);
    if (table != doc.records.end())
        for (const auto& entry : table->second)
            regions.emplace_back(entry.first.a, DecodeRegion(entry.second, doc.hostVersion));

    out << "Regions in list order (" << regions.size() << "):\n";
    // Each column is as wide as its widest cell and two blanks more, so no two run together
    // however long a style, prefix or suffix is.
    std::vector<std::vector<std::string>> rows{{"record", "id", "measures", "start", "style", "prefix", "suffix"}};
    for (const auto& r : regions) {
        const RegionFields& f = r.second;
        rows.push_back({std::to_string(r.first), std::to_string(f.id),
                        std::to_string(f.first) + "-" + std::to_string(static_cast<int>(f.end) - 1),
                        std::to_string(static_cast<int>(f.offset) + 1), StyleText(f), Quoted(f.prefix),
                        Quoted(f.suffix)});
    }
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 2);
    for (const auto& row : rows) {
        out << "  ";
        for (size_t c = 0; c + 1 < row.size(); ++c)
            out << std::left << std::setw(static_cast<int>(widths[c])) << row[c];
        out << row.back() << "\n";
    }

    out << "\nSeparate measure numbers:\n";
    out << "  " << std::setw(8) << "staff" << std::setw(9) << "measure" << std::setw(10) << "instance" << std::setw(8)
        << "region" << std::setw(8) << "h" << std::setw(8) << "v"
        << "flags\n";
    auto sep = doc.records.find(kTagSeparateNumber);
    if (sep != doc.records.end())
        for (const auto& entry : sep->second) {
            const Bytes& b = entry.second;
            auto word = [&](int at) { return static_cast<int16_t>(Get16(b, at)); };
            char flags[8];
            std::snprintf(flags, sizeof flags, "0x%04X", static_cast<uint16_t>(word(8)));
            out << "  " << std::setw(8) << entry.first.a << std::setw(9) << entry.first.b << std::setw(10)
                << entry.first.c << std::setw(8) << word(0) << std::setw(8) << word(2) << std::setw(8) << word(4)
                << flags << "\n";
        }

    out << "\nSelection: ";
    if (doc.selection.present)
        out << "measures " << Range(doc.selection.firstMeasure, doc.selection.lastMeasure) << ", slots "
            << Range(doc.selection.firstSlot, doc.selection.lastSlot) << "\n";
    else
        out << "none\n";

    out << "\nMeasure numbers as shown:\n";
    for (int m = 1; m <= doc.measureCount; ++m) {
        const RegionFields* covering = nullptr;
        for (const auto& r : regions)
            if (m >= r.second.first && m <= r.second.end - 1) {
                covering = &r.second;
                break;
            }
        out << "  " << std::setw(8) << m;
        if (covering)
            out << RegionNumberText(*covering, covering->offset + 1 + (m - covering->first)) << "\n";
        else
            out << "(no region)\n";
    }
}

int RunShow(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    Document doc;
    std::string error;
    if (!LoadDocumentFile(path, &doc, &error)) {
        err << error << "\n";
        return 2;
    }
    if (json)
        out << DocumentToJson(doc);
    else
        ShowDocument(doc, path, out);
    return 0;
}

}  // namespace mnhost
