/*
 * Takes edit steps back and puts them in again by swapping. A journal holds the other state of
 * everything its step changed; after the swap it holds the state just replaced, so the same
 * journal serves the next move in the opposite direction. Undo and redo are therefore one routine
 * with the two stacks exchanged.
 */
#include "host/core/undo.h"

#include <memory>
#include <utility>

#include "host/core/document.h"

namespace mnhost {
namespace {

// Swaps one noted entry with the map's: present or not, and its contents.
template <typename Map, typename Key, typename Value>
void SwapEntry(Map& live, const Key& key, std::pair<bool, Value>* noted) {
    // The flag tells whether the entry exists in the noted state. For an entry the step added,
    // undo erases it and notes its contents, and redo puts it back from there.
    auto found = live.find(key);
    std::pair<bool, Value> now{found != live.end(), found != live.end() ? std::move(found->second) : Value()};
    if (noted->first)
        live[key] = std::move(noted->second);
    else if (found != live.end())
        live.erase(found);
    *noted = std::move(now);
}

bool Move(Session* session, std::vector<std::unique_ptr<EditJournal>>* from, std::vector<std::string>* fromNames,
          std::vector<std::unique_ptr<EditJournal>>* to, std::vector<std::string>* toNames) {
    // An open edit block has changed the document since the last step, so swapping now would mix
    // the two. Only the newest step can move, since each journal fits just the state its step
    // left.
    if (session == nullptr || session->document == nullptr || session->editOpen || from->empty()) return false;
    std::unique_ptr<EditJournal> step = std::move(from->back());
    from->pop_back();
    // A step without a name moves with an empty one, so the target still gets one name per step.
    std::string name = fromNames->empty() ? std::string() : fromNames->back();
    if (!fromNames->empty()) fromNames->pop_back();
    session->document->SwapJournal(step.get());
    to->push_back(std::move(step));
    toNames->push_back(name);
    return true;
}

}  // namespace

void Document::SwapJournal(EditJournal* journal) {
    if (journal == nullptr) return;
    std::swap(measureCount, journal->measureCount);
    for (auto& entry : journal->measures) SwapEntry(measures, entry.first, &entry.second);
    if (journal->stavesNoted) std::swap(staves, journal->staves);
    for (auto& entry : journal->origins) SwapEntry(detailOrigins_, entry.first, &entry.second);
    for (auto& entry : journal->records) {
        const uint32_t tag = entry.first.first;
        SwapEntry(records[tag], entry.first.second, &entry.second);
        // The lookup above creates a table for a tag that had none; an empty one is removed again.
        if (records[tag].empty()) records.erase(tag);
    }
    // The view stays, as undoing in a notation program leaves it, unless it no longer fits.
    if (selection.present &&
        (selection.lastMeasure > measureCount || selection.lastSlot > static_cast<int>(staves.size())))
        selection = Selection();
    if (!HasPart(currentPart)) currentPart = 0;
}

bool UndoStep(Session* session) {
    // The null test must come before the addresses of the members are taken for Move.
    return session != nullptr &&
           Move(session, &session->undoSteps, &session->undoNames, &session->redoSteps, &session->redoNames);
}

bool RedoStep(Session* session) {
    return session != nullptr &&
           Move(session, &session->redoSteps, &session->redoNames, &session->undoSteps, &session->undoNames);
}

// Empty when there is nothing to undo, but also for a step whose name is empty.
std::string NextUndoName(const Session& session) {
    return session.undoSteps.empty() || session.undoNames.empty() ? std::string() : session.undoNames.back();
}

std::string NextRedoName(const Session& session) {
    return session.redoSteps.empty() || session.redoNames.empty() ? std::string() : session.redoNames.back();
}

}  // namespace mnhost
