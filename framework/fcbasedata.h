// Records held in memory: the base of every class that keeps one host record (tag, key,
// record bytes, loaded size), its three families, and the collections that load every record
// of one class. All record traffic runs through the translation layer of recordtranslation.h.
#ifndef ARDO_FRAMEWORK_FCBASEDATA_H
#define ARDO_FRAMEWORK_FCBASEDATA_H

#include "framework/fcbase.h"
#include "framework/recordbytes.h"
#include "shell/hostversion.h"

#include <cstdint>

class FCCell;

class __FCBaseData : public __FCBase {
public:
    __FCBaseData() = default;

    // Slots 3 to 17, in this order.
    virtual uint8_t* DataPointer() = 0;
    virtual void ReleaseDynamicData() {}
    virtual bool HasDynamicData() const { return false; }
    virtual __FCBaseData* CreateObject() const = 0;
    virtual uint32_t Tag() const = 0;
    virtual uint32_t Version() const { return kInterfaceVersion; }
    virtual uint32_t DataSize() const = 0;
    virtual uint32_t LoadedSize() const { return loadedSize_; }
    virtual void CopyDataFrom(__FCBaseData* other);
    virtual bool Save();
    virtual bool Reload();
    virtual bool RemoveData();
    virtual bool DeleteData() { return RemoveData(); }
    virtual bool LoadFirst() = 0;
    virtual bool LoadNext() = 0;

    // The one load step behind every load: by the current key, into the record bytes.
    bool LoadRaw();
    // LoadRaw of a record that FX_NextEData has just named; a load that fails is noted as a
    // refused read (host::NoteReadRefused).
    bool LoadNamedRecord();
    // The walk's step: FX_NextEData advances the key to the next record, which is then
    // loaded (LoadNamedRecord). Where the host names none, the end of the list is asked for
    // once more, and a host that names a record then is noted as having refused the step.
    bool AdvanceToNamedRecord();
    bool IsLoaded() const { return loadedSize_ > 0; }
    // After a load of the current key failed: when the host names that very record as the
    // one after key (a, b, c), the load was refused, and this is noted as a refused read. A
    // host that names none, or another, leaves the record missing.
    void NoteRefusedIfNamedAfter(int16_t a, int16_t b, int16_t c);

    uint32_t GetCustomTag() const { return customTag_; }
    void SetCustomTag(uint32_t tag) { customTag_ = tag; }

    // The key words: record number (or staff), instance (or measure), cell instance.
    int16_t GetKeyWord(int index) const { return key_[index]; }
    void SetKey(int16_t a, int16_t b, int16_t c = 0) {
        key_[0] = a;
        key_[1] = b;
        key_[2] = c;
    }
    int16_t* KeyAddress() { return key_; }

protected:
    // Makes the object count as loaded with its class's size (the classes whose new objects
    // can be stored at once use it from their constructors), or not loaded.
    void SetLoadedSize(uint32_t size) { loadedSize_ = size; }
    uint32_t LoadedSizeMember() const { return loadedSize_; }
    // The record bytes as last taken from DataPointer; set when still empty.
    uint8_t* Data();
    void SetDataPointer(uint8_t* data) { data_ = data; }

private:
    uint32_t customTag_ = 0;
    uint8_t* data_ = nullptr;
    uint32_t loadedSize_ = 0;
    int16_t key_[3] = {0, 0, 0};
};

// Records addressed by (record number, instance).
class __FCOther : public __FCBaseData {
public:
    bool Reload() override;
    bool LoadFirst() override { return Load(1); }
    bool LoadNext() override;

    // Slots 18 to 22.
    virtual bool Load(int16_t number);
    virtual bool SaveToNumber(int16_t number);
    virtual bool SaveAs(int16_t number) { return SaveToNumber(number); }
    virtual bool SaveNew();
    virtual int16_t GetRecordNumber() const { return GetKeyWord(0); }
};

class __FCNoInciOther : public __FCOther {};

// Preference records: addressed by (preference number, instance); a load by number keeps the
// instance word.
class __FCPrefsBase : public __FCBaseData {
public:
    bool Reload() override;
    bool LoadFirst() override { return Load(1); }
    bool LoadNext() override;

    // Slot 18.
    virtual bool Load(int16_t number);
};

// Records attached to one measure on one staff: key (staff, measure, instance).
class __FCCellDetail : public __FCBaseData {
public:
    bool Reload() override;
    bool LoadFirst() override;
    bool LoadNext() override;

    // Slots 18 and 19.
    virtual void OnSavedNew() {}
    virtual bool SaveNew();

    // The cell whose records LoadFirst and SaveNew address; not owned.
    void SetCell(FCCell* cell) { cell_ = cell; }
    FCCell* GetCell() const { return cell_; }

private:
    // After a load of the cell's instance in the key failed: notes a refused read when the
    // host still names a record at that instance.
    void NoteIfStillNamed();
    FCCell* cell_ = nullptr;
};

// Collections of records of one class.
class __FCCollectionData : public __FCCollection {
public:
    // Slots 6 to 8.
    virtual __FCBaseData* CreateElement() const = 0;
    virtual int32_t LoadAll();
    virtual bool SaveAll();

    uint32_t GetCustomTag() const { return customTag_; }
    void SetCustomTag(uint32_t tag) { customTag_ = tag; }

    __FCBaseData* GetItemAt(int32_t index) const {
        return static_cast<__FCBaseData*>(__FCCollection::GetItemAt(index));
    }

protected:
    // A new element copied from the working object: its key words, custom tag and bytes.
    // A cell detail's cell is not copied.
    static __FCBaseData* Clone(__FCBaseData* working);
    // Adds a clone of the working object after its LoadFirst and after each LoadNext until
    // one fails.
    void CollectFrom(__FCBaseData* working);

private:
    uint32_t customTag_ = 0;
};

class __FCCollectionNoInciOther : public __FCCollectionData {};
class __FCCollectionDetail : public __FCCollectionData {};

class __FCCollectionCellDetail : public __FCCollectionDetail {
public:
    // Slot 9: the cell's records from instance 0 up to the first missing one.
    virtual int32_t LoadAllInCell(FCCell* cell);
};

// Walks over records with one working object, keeping none.
class __FCBrowserBase : public __FCIteratorBase {
public:
    virtual int32_t ForEach(FCIteratorHandler* handler) = 0;
    // The first record the handler's test accepts, as a new object the caller owns; or null.
    virtual __FCBase* FindFirst(FCIteratorHandler* handler) = 0;
};

class __FCBrowserBaseData : public __FCBrowserBase {
public:
    virtual __FCBaseData* CreateElement() const = 0;
};

class __FCBrowserNoInciOther : public __FCBrowserBaseData {
public:
    int32_t ForEach(FCIteratorHandler* handler) override;
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
};

#endif
