// Record functions: the open document's records by tag and key. The key words are read and
// advanced through the caller's address (two words, three for a cell detail); every call's
// version word must be the layout's for the document's host version; sizes are exact.
#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"

#include <cstring>

namespace {

mnhost::Document* OpenDocument() {
    mnhost::Session* session = mnhost::CurrentSession();
    return session ? session->document : nullptr;
}

// The document, when the call's version word is the one its layout for the tag asks for.
mnhost::Document* DocumentFor(uint32_t tag, uint32_t version) {
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr || mnhost::LayoutFor(tag, doc->hostVersion).version != version) return nullptr;
    return doc;
}

mnhost::RecordKey ReadKey(uint32_t tag, const int16_t* words) {
    return mnhost::RecordKey{words[0], words[1], mnhost::IsCellDetail(tag) ? words[2] : int16_t(0)};
}

void WriteKey(uint32_t tag, const mnhost::RecordKey& key, int16_t* words) {
    words[0] = key.a;
    words[1] = key.b;
    if (mnhost::IsCellDetail(tag)) words[2] = key.c;
}

// Copies a record into the caller's buffer; a buffer smaller than the record is left alone.
int16_t Deliver(const mnhost::Bytes& bytes, void* buffer, uint32_t* size) {
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    if (buffer == nullptr) {
        *size = length;
        return 1;
    }
    if (*size < length) {
        *size = length;
        return 0;
    }
    std::memcpy(buffer, bytes.data(), length);
    *size = length;
    return 1;
}

}  // namespace

int16_t WINAPI FX_LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    MNHOST_COUNT("FX_LoadEData");
    mnhost::Document* doc = DocumentFor(tag, version);
    if (doc == nullptr || key == nullptr || size == nullptr) return 0;
    mnhost::Bytes bytes;
    if (!doc->Read(tag, ReadKey(tag, key), &bytes)) return 0;
    return Deliver(bytes, buffer, size);
}

int16_t WINAPI FX_SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    MNHOST_COUNT("FX_SaveEData");
    mnhost::Document* doc = DocumentFor(tag, version);
    if (doc == nullptr || key == nullptr || buffer == nullptr) return 0;
    return doc->Write(tag, ReadKey(tag, key), static_cast<const uint8_t*>(buffer), size) ? 1 : 0;
}

int16_t WINAPI FX_CreateEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    MNHOST_COUNT("FX_CreateEData");
    mnhost::Document* doc = DocumentFor(tag, version);
    if (doc == nullptr || key == nullptr || buffer == nullptr) return 0;
    mnhost::RecordKey made = ReadKey(tag, key);
    if (!doc->Create(tag, &made, static_cast<const uint8_t*>(buffer), size)) return 0;
    WriteKey(tag, made, key);
    return 1;
}

int16_t WINAPI FX_DeleteEData(uint32_t tag, int16_t* key, uint32_t version) {
    MNHOST_COUNT("FX_DeleteEData");
    mnhost::Document* doc = DocumentFor(tag, version);
    if (doc == nullptr || key == nullptr) return 0;
    return doc->Remove(tag, ReadKey(tag, key)) ? 1 : 0;
}

int16_t WINAPI FX_NextEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    MNHOST_COUNT("FX_NextEData");
    mnhost::Document* doc = DocumentFor(tag, version);
    if (doc == nullptr || key == nullptr) return 0;
    mnhost::RecordKey next = ReadKey(tag, key);
    if (!doc->Next(tag, &next)) return 0;
    if (buffer != nullptr) {
        // Advancing and loading at once: the key moves only when the record is delivered.
        if (size == nullptr) return 0;
        mnhost::Bytes bytes;
        if (!doc->Read(tag, next, &bytes) || !Deliver(bytes, buffer, size)) return 0;
    } else if (size != nullptr) {
        *size = doc->RecordSize(tag, next);
    }
    WriteKey(tag, next, key);
    return 1;
}
