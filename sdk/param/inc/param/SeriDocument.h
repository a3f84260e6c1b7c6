#pragma once

// A parameter document: a JSON object of records with its own header, kept in a file as the
// 8-byte SeriOption word followed by the document's compact JSON text, encoded as base64, XOR
// with a key, LZMA, or AES with a key.
//
// The encodings obfuscate, they do not protect. The keys are fixed in every build that must
// read the files (the format has one shared key table), AES runs without authentication and
// with a fixed initialisation vector, and nothing detects a changed file beyond its failing
// to decode. Do not keep secrets in these documents.

#include "param_export.h"

#include "param/SeriInfo.h"
#include "param/SeriObject.h"
#include "param/SeriOption.h"

#include <cstddef>
#include <string>

namespace utils {
class path;
}

class PARAM_EXPORT SeriDocument : public SeriObject
{
public:
    static constexpr const char *kHeaderKey = "__SERIALIZE__INFORMATION__";
    static constexpr std::size_t kKeyLength = 16;

    // For reading: no value until readFromFile, this build's header.
    explicit SeriDocument(const utils::JsonLoad &);
    // For writing: a new empty object, the header naming the extension (empty: the file's).
    SeriDocument(const utils::JsonSave &, const std::string &extension);
    SeriDocument(SeriDocument &&other) noexcept;
    SeriDocument &operator=(SeriDocument &&other) noexcept;
    ~SeriDocument() override;

    SeriDocument clone() const;

    // The header is stored into the document under kHeaderKey and stays there. The file is
    // written beside the target as "<name>.tmp" and renamed over it, so the target keeps its
    // old content on any failure: InvalidValue for a document holding a NaN or an infinity,
    // InvalidArgument for an unknown encoding, NotOpen when the temporary file cannot be made,
    // Failed when the encoder or the rename refuses. No temporary file is left behind.
    SdkError writeToFile(const utils::path &path, SeriOption option) const;
    // NotOpen for a file that cannot be mapped (missing or empty), ParseFailed for one that is
    // shorter than the option word, has an unknown encoding or does not decode to a JSON
    // object; NotFound or TypeMismatch when the header object is missing or is not an object;
    // then the header's own answer. The parsed content stays even when the header fails.
    SdkError readFromFile(const utils::path &path);

    // The 16 bytes of key slot 0-3 (the slot is taken modulo 4).
    static const unsigned char *key(unsigned slot);

protected:
    SeriDocument(SeriObject &&obj, const SeriInfo *info);

private:
    SeriDocument(utils::JsonObject &&json, const SeriInfo &header);

    // writeToFile completes the header and stores it in the document.
    mutable SeriInfo m_header;
};
