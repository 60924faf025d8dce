/*
 * Prints a document as text for a person to read, or as JSON. RunShow loads the file and checks
 * the options, then hands over to ShowDocument, which decodes the region records once into a list.
 * That list feeds the region table, the runs of measures with the same regions over them, and the
 * measure by measure part. Its order matters: where regions overlap, the number shown is that of
 * the one that comes first. Numbers are worked out from a region's stored fields, while the
 * question of which measures it covers uses bounds cut to the document.
 */
#include "host/core/show.h"

#include "host/core/runner.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace mnhost {
namespace {

// A negative style means the fields match no style with a name, so the raw values are printed
// instead. With three 32-bit values at their widest the text has 68 characters, which the buffer
// of 96 holds.
std::string StyleText(const RegionFields& f) {
    int style = RegionStyle(f);
    if (style >= 0) return std::to_string(style) + " \"" + RegionStyleName(style) + "\"";
    char text[96];
    (void)std::snprintf(text, sizeof text, "none (base %u, start character 0x%X, flags 0x%04X)", f.base, f.startChar,
                        f.styleFlags);
    return text;
}

// The quotes let a reader tell an empty prefix or suffix from one made of blanks.
std::string Quoted(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// A stretch of one measure is written as one number: 5 and 5 give "5", 5 and 8 give "5-8".
std::string Range(int a, int b) { return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b); }

// Rows as columns, each as wide as its widest cell and two blanks more, so that no two run
// together however long a cell is.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
    // The first row sets the number of columns, so there must be at least one row, and none may be
    // longer than the first. ShowNumberRuns tests for no rows before it calls; the region table
    // starts with its headings.
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 2);
    for (const auto& row : rows) {
        out << "  ";
        // The last cell is written without padding, so lines do not end in blanks. The width has
        // to be set again for each cell, because setw holds for one output only.
        for (size_t c = 0; c + 1 < row.size(); ++c)
            out << std::left << std::setw(static_cast<int>(widths[c])) << row[c];
        out << row.back() << "\n";
    }
}

// A region with its place in the document. The fields stay as stored; first and last are cut to
// the measures the document has, and first > last means that the region covers none of them.
struct ListedRegion {
    int16_t record;
    RegionFields fields;
    int first;  // the measures it covers, inclusive
    int last;
};

// Counts from the stored first measure, not the cut one, so cutting never shifts a number. With an
// offset of 0 and a first measure of 5, measure 7 gets 0 + 1 + (7 - 5) = 3.
std::string NumberText(const ListedRegion& r, int measure) {
    return RegionNumberText(r.fields, r.fields.offset + 1 + (measure - r.fields.first));
}

// The texts a region shows from one measure to another: "1-10", or "m. 1 to m. 10" where a
// text holds a dash or a blank itself.
std::string NumbersOver(const ListedRegion& r, int first, int last) {
    std::string from = NumberText(r, first);
    if (first == last) return from;
    const std::string to = NumberText(r, last);
    const bool plain = from.find_first_of("- ") == std::string::npos && to.find_first_of("- ") == std::string::npos;
    return from + (plain ? "-" : " to ") + to;
}

// Words for 0 to 9, digits from 10 on; the bound comes from the array's own size.
std::string CountWord(size_t n) {
    static const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return n < sizeof kWords / sizeof kWords[0] ? kWords[n] : std::to_string(n);
}

// The measures in runs over which the same regions lie: what the first of them in list
// order shows, and what the others would. One pass over the regions' ends, however many
// measures the score has.
void ShowNumberRuns(const Document& doc, const std::vector<ListedRegion>& regions, std::ostream& out) {
    // At each measure where a region starts or ends, the regions over it change.
    std::vector<std::pair<int, size_t>> starts, ends;
    for (size_t i = 0; i < regions.size(); ++i) {
        // A region that covers nothing must stay out. Its end would sort before its start, so the
        // sweep below would erase it before inserting it and then keep it over all later measures.
        if (regions[i].first > regions[i].last) continue;
        starts.emplace_back(regions[i].first, i);
        // The end is noted as the first measure after the region, which is where the set of
        // regions changes.
        ends.emplace_back(regions[i].last + 1, i);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    // The document's first measure and the one after its last are cuts too, so stretches under no
    // region also get a run. For 10 measures with regions over 1-6 and 4-10 the cuts are 1, 4, 7
    // and 11, which give the runs 1-3, 4-6 and 7-10. With no measures both cuts are 1, and no run
    // comes out.
    std::vector<int> cuts{1, doc.measureCount + 1};
    for (const auto& s : starts) cuts.push_back(s.first);
    for (const auto& e : ends) cuts.push_back(e.first);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<std::vector<std::string>> rows;
    bool overlaps = false;
    // The set is sorted, so its first element is the region whose number shows, and walking it
    // names the regions in list order.
    std::set<size_t> over;  // by list position
    size_t nextStart = 0, nextEnd = 0;
    for (size_t c = 0; c + 1 < cuts.size() && cuts[c] <= doc.measureCount; ++c) {
        const int first = cuts[c], last = cuts[c + 1] - 1;
        // Both indexes only move forward, so each start and each end is handled once over the
        // whole sweep.
        for (; nextEnd < ends.size() && ends[nextEnd].first <= first; ++nextEnd) over.erase(ends[nextEnd].second);
        for (; nextStart < starts.size() && starts[nextStart].first <= first; ++nextStart)
            over.insert(starts[nextStart].second);
        std::string told;
        if (over.empty()) {
            told = "no region";
        } else if (over.size() == 1) {
            told = "numbered " + NumbersOver(regions[*over.begin()], first, last);
        } else {
            overlaps = true;
            told = CountWord(over.size()) + " regions: ";
            size_t k = 0;
            for (size_t i : over) {
                // Commas between the texts and "and" before the last. With plain numbers, offsets
                // of 0 and regions over 1-6 and 4-10, the run 4-6 reads "two regions: 4-6 and
                // 1-3".
                told += (k == 0 ? "" : k + 1 == over.size() ? " and " : ", ") + NumbersOver(regions[i], first, last);
                ++k;
            }
        }
        rows.push_back({Range(first, last), told});
    }
    // The heading waits until the runs are done, because only then is it known whether regions
    // overlap.
    out << "\nMeasure numbers as shown" << (overlaps ? " (where regions overlap, the first in list order shows)" : "")
        << ":\n";
    if (rows.empty())
        out << "  none: the document has no measures\n";
    else
        PrintTable(rows, out);
}

}  // namespace

void ShowDocument(const Document& doc, const std::string& name, const ShowStretch& stretch, std::ostream& out) {
    char version[16];
    (void)std::snprintf(version, sizeof version, "0x%08X", doc.hostVersion);
    out << "Document " << name << ": id " << doc.id << ", host version " << version << ", " << doc.measureCount
        << " measures, " << doc.staves.size() << " staves, current part " << doc.currentPart << "\n";
    out << "Staves in slot order:";
    // Slots count from 1 here: "2=5" says that the second slot holds staff 5.
    for (size_t i = 0; i < doc.staves.size(); ++i) out << " " << (i + 1) << "=" << doc.staves[i].number;
    out << "\n\n";

    std::vector<ListedRegion> regions;
    auto table = doc.records.find(kTagRegion);
    if (table != doc.records.end())
        for (const auto& entry : table->second) {
            ListedRegion r{entry.first.a, DecodeRegion(entry.second, doc.hostVersion), 0, 0};
            r.first = std::max(1, static_cast<int>(r.fields.first));
            // The stored end is the first measure after the region. A first of 3 and an end of 9
            // cover 3-8, or 3-6 in a document of 6 measures; the table below still prints 3-8.
            r.last = std::min(static_cast<int>(doc.measureCount), static_cast<int>(r.fields.end) - 1);
            regions.push_back(r);
        }

    if (regions.empty()) {
        out << "Regions: none\n";
    } else {
        out << "Regions in list order (" << regions.size() << "):\n";
        std::vector<std::vector<std::string>> rows{{"record", "id", "measures", "start", "style", "prefix", "suffix"}};
        for (const ListedRegion& r : regions) {
            const RegionFields& f = r.fields;
            rows.push_back({std::to_string(r.record), std::to_string(f.id),
                            std::to_string(f.first) + "-" + std::to_string(static_cast<int>(f.end) - 1),
                            std::to_string(static_cast<int>(f.offset) + 1), StyleText(f), Quoted(f.prefix),
                            Quoted(f.suffix)});
        }
        PrintTable(rows, out);
    }

    // The separate numbers, of the stretch when one is asked for.
    std::ostringstream rows;
    // The rows go to a stream of their own because the heading before them gives their count. Left
    // alignment stays set on it for all of them.
    rows << std::left;
    size_t count = 0;
    auto sep = doc.records.find(kTagSeparateNumber);
    if (sep != doc.records.end())
        for (const auto& entry : sep->second) {
            if (stretch.given && (entry.first.b < stretch.first || entry.first.b > stretch.last)) continue;
            const Bytes& b = entry.second;
            // Reads a signed 16-bit value at a byte offset, so that 0xFFF4 prints as -12.
            auto word = [&](int at) { return static_cast<int16_t>(Get16(b, at)); };
            // Going back to unsigned keeps the flags at four digits. A negative value would be
            // widened to eight, which this buffer has no room for.
            char flags[8];
            (void)std::snprintf(flags, sizeof flags, "0x%04X", static_cast<uint16_t>(word(8)));
            rows << "  " << std::setw(8) << entry.first.a << std::setw(9) << entry.first.b << std::setw(10)
                 << entry.first.c << std::setw(8) << word(0) << std::setw(8) << word(2) << std::setw(8) << word(4)
                 << flags << "\n";
            ++count;
        }
    out << "\nSeparate measure numbers" << (stretch.given ? " in measures " + Range(stretch.first, stretch.last) : "");
    if (count == 0) {
        out << ": none\n";
    } else {
        out << " (" << count << "):\n";
        // These widths must match those of the rows collected above, or the headings no longer
        // stand over their columns.
        out << "  " << std::left << std::setw(8) << "staff" << std::setw(9) << "measure" << std::setw(10) << "instance"
            << std::setw(8) << "region" << std::setw(8) << "h" << std::setw(8) << "v"
            << "flags\n"
            << rows.str();
    }

    out << "\nSelection: ";
    if (doc.selection.present)
        out << "measures " << Range(doc.selection.firstMeasure, doc.selection.lastMeasure) << ", slots "
            << Range(doc.selection.firstSlot, doc.selection.lastSlot) << "\n";
    else
        out << "none\n";

    ShowNumberRuns(doc, regions, out);
    if (!stretch.given) return;
    // Measure by measure: what the first region in list order over each shows.
    out << "\nMeasure by measure, " << Range(stretch.first, stretch.last) << ":\n";
    for (int m = stretch.first; m <= stretch.last; ++m) {
        const ListedRegion* covering = nullptr;
        // The search stops at the first region that covers the measure, which is the same choice
        // the runs make. A region cut to nothing never matches.
        for (const ListedRegion& r : regions)
            if (m >= r.first && m <= r.last) {
                covering = &r;
                break;
            }
        out << "  " << std::left << std::setw(8) << m
            << (covering != nullptr ? NumberText(*covering, m) : "(no region)") << "\n";
    }
}

// Everything that can be refused is checked before anything is written to out, so a refusal leaves
// out untouched.
int RunShow(const std::string& path, bool json, const std::string& measures, std::ostream& out, std::ostream& err) {
    Document doc;
    std::string error;
    if (!LoadDocumentFile(path, &doc, &error)) {
        err << error << "\n";
        return 2;
    }
    ShowStretch stretch;
    if (!measures.empty()) {
        if (json) {
            err << "--measures: the document file form is the whole document; leave out --json or --measures\n";
            return 2;
        }
        if (!ParseRange(measures, &stretch.first, &stretch.last)) {
            err << "--measures: '" << measures << "' is not A-B or A\n";
            return 2;
        }
        // This needs the loaded document for its upper bound. A document without measures refuses
        // every stretch.
        if (stretch.first < 1 || stretch.last > doc.measureCount || stretch.first > stretch.last) {
            err << "--measures: " << Range(stretch.first, stretch.last)
                << " is not a stretch of the document's measures 1-" << doc.measureCount << "\n";
            return 2;
        }
        stretch.given = true;
    }
    if (json)
        out << DocumentToJson(doc);
    else
        ShowDocument(doc, path, stretch, out);
    return 0;
}

}  // namespace mnhost
