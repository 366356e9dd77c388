#pragma once
// Holds a string, owning (retained, released when let go) or not, and copies string texts into
// caller buffers.

#include <cstdint>

class UXString;

enum class KMStringEncoding { UTF8, UTF16, ASCII, ISOLatin1 };

class KMStringWrapper {
public:
    KMStringWrapper() = default;
    // An owning wrapper retains the string; a non-owning one only points at it.
    KMStringWrapper(UXString* string, bool owns);
    KMStringWrapper(const KMStringWrapper&) = delete;
    KMStringWrapper& operator=(const KMStringWrapper&) = delete;
    ~KMStringWrapper();

    // Releases the old string when owned and different; then holds the new one, retained and owned.
    KMStringWrapper& operator=(UXString* string);
    // Lets go of the string (releasing it when owned).
    void release();

    UXString* string() const { return mString; }
    bool owns() const { return mOwns; }

    // The byte length of the string in the encoding; false when it has characters the encoding
    // cannot hold (no lossy conversion) or there is no string.
    static bool byteLength(const UXString* string, KMStringEncoding encoding, uint32_t& length);
    // Copies the string's UTF-8 text: at most capacity - 1 bytes, cut on a character boundary, and
    // a NUL. capacity comes back as the length including the NUL; no string gives "" and 1. A
    // capacity of 0 writes nothing and gives 0.
    static void copyBytes(const UXString* string, char* buffer, uint32_t& capacity);
    // Copies at most capacity UTF-16 units (never half a surrogate pair); capacity comes back as
    // the count copied; no string gives 0.
    static void copyUTF16(const UXString* string, uint16_t* buffer, uint32_t& capacity);

private:
    UXString* mString = nullptr;
    bool mOwns = true;
};
