#include "framework/fcbasedata.h"

#include "framework/fccell.h"
#include "framework/recordtranslation.h"
#include "shell/hostfunctions.h"

#include <cstring>
#include <memory>

// ---- __FCBaseData ----

uint8_t* __FCBaseData::Data() {
    if (data_ == nullptr) data_ = DataPointer();
    return data_;
}

bool __FCBaseData::LoadRaw() {
    if (data_ == nullptr) {
        if (HasDynamicData()) ReleaseDynamicData();
        data_ = DataPointer();
    }
    uint32_t size = DataSize();
    if (record::LoadEData(Tag(), key_, data_, &size, Version()) != 0) {
        loadedSize_ = size;
        return true;
    }
    loadedSize_ = 0;
    return false;
}

bool __FCBaseData::LoadNamedRecord() {
    if (LoadRaw()) return true;
    // The host has just named this record: a load that fails now was refused, it is not the
    // end of the list. The walk still stops here, and what a task would build on the part
    // of the list it saw is not what the document holds.
    host::NoteReadRefused();
    return false;
}

bool __FCBaseData::AdvanceToNamedRecord() {
    if (host::FX_NextEData(Tag(), key_, nullptr, nullptr, Version()) != 0) return LoadNamedRecord();
    // A refused call answers as the end of the list does. Asked once more: a host that now
    // names a record had refused, and a task that took the records seen so far for all of
    // them would act on part of the document. The key stays where the walk stopped.
    int16_t again[3] = {key_[0], key_[1], key_[2]};
    if (host::FX_NextEData(Tag(), again, nullptr, nullptr, Version()) != 0) host::NoteReadRefused();
    return false;
}

void __FCBaseData::NoteRefusedIfNamedAfter(int16_t a, int16_t b, int16_t c) {
    int16_t named[3] = {a, b, c};
    if (host::FX_NextEData(Tag(), named, nullptr, nullptr, Version()) == 0) return;
    if (named[0] == key_[0] && named[1] == key_[1] && named[2] == key_[2]) host::NoteReadRefused();
}

void __FCBaseData::CopyDataFrom(__FCBaseData* other) {
    data_ = DataPointer();
    if (other != nullptr && other != this) std::memcpy(data_, other->DataPointer(), DataSize());
    loadedSize_ = DataSize();
}

bool __FCBaseData::Save() {
    if (!IsLoaded()) return false;
    return record::SaveEData(Tag(), key_, Data(), LoadedSize(), Version()) != 0;
}

bool __FCBaseData::Reload() {
    if (!IsLoaded()) return false;
    return LoadRaw();
}

bool __FCBaseData::RemoveData() { return host::FX_DeleteEData(Tag(), key_, Version()) != 0; }

// ---- __FCOther ----

bool __FCOther::Load(int16_t number) {
    SetKey(number, 0);
    return LoadRaw();
}

bool __FCOther::LoadNext() { return AdvanceToNamedRecord(); }

bool __FCOther::Reload() {
    if (!IsLoaded()) return false;
    return Load(GetRecordNumber());
}

bool __FCOther::SaveToNumber(int16_t number) {
    SetKey(number, 0);
    return Save();
}

bool __FCOther::SaveNew() {
    if (!IsLoaded()) return false;
    SetKey(-1, -1);
    return host::FX_CreateEData(Tag(), KeyAddress(), Data(), LoadedSize(), Version()) != 0;
}

// ---- __FCPrefsBase ----

bool __FCPrefsBase::Load(int16_t number) {
    KeyAddress()[0] = number;
    return LoadRaw();
}

bool __FCPrefsBase::LoadNext() { return AdvanceToNamedRecord(); }

bool __FCPrefsBase::Reload() {
    if (!IsLoaded()) return false;
    return Load(GetKeyWord(0));
}

// ---- __FCCellDetail ----

bool __FCCellDetail::LoadFirst() {
    if (cell_ == nullptr) return false;
    SetKey(static_cast<int16_t>(cell_->GetStaff()), static_cast<int16_t>(cell_->GetMeasure()), 0);
    if (LoadRaw()) return true;
    NoteIfStillNamed();
    return false;
}

bool __FCCellDetail::LoadNext() {
    int16_t* key = KeyAddress();
    key[2] = static_cast<int16_t>(key[2] + 1);
    if (LoadRaw()) return true;
    NoteIfStillNamed();
    key[2] = static_cast<int16_t>(key[2] - 1);
    return false;
}

void __FCCellDetail::NoteIfStillNamed() {
    // A cell's walk ends at the first instance that does not load, and a refused load looks
    // just like a missing record. When the host names the very instance that did not load as
    // the one after the instance before it, the load was refused, and a task that took the
    // cell as ending here would lose or misfile the numbers behind it. (A record behind a gap
    // in the instances is not one the walk reaches, and is no refusal.)
    const int16_t* key = KeyAddress();
    NoteRefusedIfNamedAfter(key[0], key[1], static_cast<int16_t>(key[2] - 1));
}

bool __FCCellDetail::Reload() {
    if (!IsLoaded()) return false;
    return LoadRaw();
}

bool __FCCellDetail::SaveNew() {
    if (cell_ == nullptr || !IsLoaded()) return false;
    SetKey(static_cast<int16_t>(cell_->GetStaff()), static_cast<int16_t>(cell_->GetMeasure()), -1);
    if (host::FX_CreateEData(Tag(), KeyAddress(), Data(), LoadedSize(), Version()) == 0) return false;
    OnSavedNew();
    return true;
}

// ---- collections ----

__FCBaseData* __FCCollectionData::Clone(__FCBaseData* working) {
    __FCBaseData* element = working->CreateObject();
    element->SetKey(working->GetKeyWord(0), working->GetKeyWord(1), working->GetKeyWord(2));
    element->SetCustomTag(working->GetCustomTag());
    element->CopyDataFrom(working);
    return element;
}

void __FCCollectionData::CollectFrom(__FCBaseData* working) {
    if (!working->LoadFirst()) return;
    Add(Clone(working));
    while (working->LoadNext()) Add(Clone(working));
}

int32_t __FCCollectionData::LoadAll() {
    ClearAll();
    std::unique_ptr<__FCBaseData> working(CreateElement());
    working->SetCustomTag(customTag_);
    CollectFrom(working.get());
    return GetCount();
}

bool __FCCollectionData::SaveAll() {
    for (int32_t i = 0; i < GetCount(); ++i) {
        __FCBaseData* element = GetItemAt(i);
        if (element == nullptr) continue;
        element->SetCustomTag(customTag_);
        if (!element->Save()) return false;
    }
    return true;
}

int32_t __FCCollectionCellDetail::LoadAllInCell(FCCell* cell) {
    ClearAll();
    std::unique_ptr<__FCBaseData> working(CreateElement());
    working->SetCustomTag(GetCustomTag());
    static_cast<__FCCellDetail*>(working.get())->SetCell(cell);
    CollectFrom(working.get());
    return GetCount();
}

// ---- browsers ----

int32_t __FCBrowserNoInciOther::ForEach(FCIteratorHandler* handler) {
    if (handler == nullptr) return 0;
    std::unique_ptr<__FCBaseData> working(CreateElement());
    int32_t done = 0;
    for (bool loaded = working->LoadFirst(); loaded; loaded = working->LoadNext()) {
        if (!handler->Iterate(working.get())) break;
        done++;
    }
    return done;
}

__FCBase* __FCBrowserNoInciOther::FindFirst(FCIteratorHandler* handler) {
    if (handler == nullptr) return nullptr;
    std::unique_ptr<__FCBaseData> working(CreateElement());
    for (bool loaded = working->LoadFirst(); loaded; loaded = working->LoadNext()) {
        if (handler->Test(working.get())) {
            __FCBaseData* found = working->CreateObject();
            found->SetKey(working->GetKeyWord(0), working->GetKeyWord(1), working->GetKeyWord(2));
            found->CopyDataFrom(working.get());
            return found;
        }
    }
    return nullptr;
}
