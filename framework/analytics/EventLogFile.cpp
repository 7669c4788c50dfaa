/*
 * Turns a list of texts into the serialized stream and back. Write lays the records down front to
 * back in one string: header, class record, array with its texts, end mark. Reading runs in two
 * stages: StreamParser walks the bytes through Reader and files strings, arrays and objects by id,
 * then Read follows the ids from the root object to its array and on to the texts. Following ids
 * only after the end mark is what lets a reference come before its target. Malformed input at
 * either stage throws, so a caller never gets part of a list.
 */
#include "framework/analytics/EventLogFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace Brightloom {

namespace {

// Write stores this as the class name, and ClassRecord refuses a declared class whose name differs
// by even one character. Changing it would make existing files unreadable.
constexpr const char* kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// Record types of the stream.
enum Record : uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySingleString = 0x11,
};

// Member kinds of a class record.
enum BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

constexpr uint8_t kInt32 = 8;
// A list this long would not fit any file we accept; its slots are not kept.
constexpr int32_t kMaxArrayLength = 1 << 22;

// ---- writing ----

void PutInt(std::string& out, int32_t v) {
    // Lowest byte first, whatever the device's own order. Going through unsigned gives negatives a
    // plain bit pattern, so -1 becomes four 0xFF bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The length goes first, seven bits per byte with the lowest group in front; the high bit says
// that another byte follows. A text of 300 bytes gets 0xAC 0x02: 300 & 0x7F is 44, marked with
// 0x80, then 300 >> 7 is 2. The do loop makes an empty text still write its single 0 byte.
void PutString(std::string& out, std::string_view text) {
    auto n = static_cast<uint32_t>(text.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (n);
    out.append(text);
}

// Picks the shortest record for the run: 1 null takes one byte, 2 to 255 take two, more take five.
// A count of 0 writes nothing, since ArrayRecord refuses an empty run.
void PutNulls(std::string& out, int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        out.push_back(static_cast<char>(ObjectNull));
    } else if (count <= 255) {
        out.push_back(static_cast<char>(ObjectNullMultiple256));
        out.push_back(static_cast<char>(count));
    } else {
        out.push_back(static_cast<char>(ObjectNullMultiple));
        PutInt(out, count);
    }
}

// ---- reading ----

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }

    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    int32_t Int() {
        Need(4);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    void Skip(size_t n) {
        Need(n);
        pos_ += n;
    }
    std::string String() {
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            // Five groups of seven bits already cover 32 bits; a sixth would shift by 35, which is
            // undefined for a 32-bit value.
            if (i == 5) Fail("string length of more than 5 bytes");
            const uint8_t b = Byte();
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (length > 0x7FFFFFFFu) Fail("string length out of range");
        // substr would quietly shorten a text that runs past the end; Need turns that into an
        // error.
        Need(length);
        std::string text(bytes_.substr(pos_, length));
        pos_ += length;
        return text;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw EventLogFileError("event log file corrupt at byte " + std::to_string(pos_) + ": " +
                                what);
    }

private:
    // Compares with what is left instead of adding n to pos_, which could wrap for a huge n. Each
    // advance of pos_ comes after this check, so pos_ stays within the buffer and Remaining cannot
    // wrap below zero.
    void Need(size_t n) const {
        if (n > Remaining()) Fail("truncated");
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// A member's value: a primitive, a reference to an object by id, or null.
struct Ref {
    int32_t id;
};
using MemberValue = std::variant<std::monostate, int64_t, Ref>;

// The three vectors run in parallel, one entry per member; primitives holds 0 where the file gave
// no type byte.
struct ClassShape {
    std::vector<std::string> names;
    std::vector<uint8_t> kinds;
    std::vector<uint8_t> primitives;  // per member, for Primitive kinds
};

struct Parsed {
    std::map<int32_t, std::string> strings;
    // Per array: the string id of each slot, or nothing for a null slot.
    std::map<int32_t, std::vector<std::optional<int32_t>>> arrays;
    std::map<int32_t, std::map<std::string, MemberValue>> objects;
    std::map<int32_t, ClassShape> shapes;  // by the object id that declared them
    int32_t rootId = 0;
};

class StreamParser {
public:
    explicit StreamParser(std::string_view bytes) : in_(bytes) {}

    Parsed Parse() {
        if (in_.Byte() != SerializedStreamHeader) in_.Fail("no stream header");
        out_.rootId = in_.Int();
        in_.Int();  // header id
        in_.Int();  // major version
        in_.Int();  // minor version
        for (;;) {
            const uint8_t type = in_.Byte();
            // Moves the result out, so a parser serves one Parse. Bytes after the end mark are not
            // looked at.
            if (type == MessageEnd) return std::move(out_);
            TopLevel(type);
        }
    }

private:
    void TopLevel(uint8_t type) {
        switch (type) {
            case BinaryLibrary:
                in_.Int();
                in_.String();
                return;
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
            case ClassWithId:
                ClassRecord(type);
                return;
            case BinaryObjectString:
                StringRecord();
                return;
            case ArraySingleString:
                ArrayRecord();
                return;
            default:
                // A record carries no overall length, so an unknown type leaves no way to find
                // where the next one starts.
                in_.Fail("unexpected record type " + std::to_string(type));
        }
    }

    int32_t StringRecord() {
        const int32_t id = in_.Int();
        out_.strings[id] = in_.String();
        return id;
    }

    // Reads the shape of a class, then one value per member in the declared order. ClassWithId
    // copies the shape of an earlier record instead of spelling it out, so that record has to come
    // first; only a spelled-out declaration is filed in shapes.
    void ClassRecord(uint8_t type) {
        const int32_t id = in_.Int();
        ClassShape shape;
        if (type == ClassWithId) {
            const int32_t metadataId = in_.Int();
            auto it = out_.shapes.find(metadataId);
            if (it == out_.shapes.end()) in_.Fail("class refers to unknown metadata");
            shape = it->second;
        } else {
            if (in_.String() != kListClass) in_.Fail("not a list of strings");
            const int32_t count = in_.Int();
            if (count < 0 || count > 16) in_.Fail("member count out of range");
            // The file holds all names, then all kinds, then the extra type data, so these loops
            // cannot be merged.
            for (int32_t i = 0; i < count; ++i) shape.names.push_back(in_.String());
            for (int32_t i = 0; i < count; ++i) shape.kinds.push_back(in_.Byte());
            shape.primitives.assign(count, 0);
            for (int32_t i = 0; i < count; ++i) {
                // The extra data depends on the kind: one byte for primitives and their arrays, a
                // type name for a system class, a name and a library id for other classes, nothing
                // for the rest. Even what is not kept must be read, or each later read would start
                // at the wrong byte.
                switch (shape.kinds[i]) {
                    case Primitive:
                    case PrimitiveArray:
                        shape.primitives[i] = in_.Byte();
                        break;
                    case SystemClass:
                        in_.String();
                        break;
                    case Class:
                        in_.String();
                        in_.Int();
                        break;
                    case String:
                    case Object:
                    case ObjectArray:
                    case StringArray:
                        break;
                    default:
                        in_.Fail("unknown member kind");
                }
            }
            if (type == ClassWithMembersAndTypes) in_.Int();  // library id
            out_.shapes[id] = shape;
        }
        // Members are kept by name, so Read finds them in whatever order the class declares them.
        // A primitive sits bare in the stream, while the other kinds start with a record type
        // byte.
        auto& members = out_.objects[id];
        for (size_t i = 0; i < shape.names.size(); ++i)
            members[shape.names[i]] = shape.kinds[i] == Primitive
                                          ? MemberValue(PrimitiveValue(shape.primitives[i]))
                                          : ObjectValue();
    }

    int64_t PrimitiveValue(uint8_t primitive) {
        // Any other primitive is refused, because its width is not known here and reading on would
        // lose the position.
        if (primitive == kInt32) return in_.Int();
        in_.Fail("member of primitive type " + std::to_string(primitive));
    }

    // A member value that is an object: a reference, null, or the object
    // itself written in place.
    MemberValue ObjectValue() {
        const uint8_t type = in_.Byte();
        switch (type) {
            case MemberReference:
                return Ref{in_.Int()};
            case ObjectNull:
                return std::monostate{};
            case BinaryObjectString:
                return Ref{StringRecord()};
            case ArraySingleString:
                return Ref{ArrayRecord()};
            default:
                in_.Fail("unexpected member record " + std::to_string(type));
        }
    }

    int32_t ArrayRecord() {
        const int32_t id = in_.Int();
        const int32_t length = in_.Int();
        if (length < 0 || length > kMaxArrayLength) in_.Fail("array length out of range");
        std::vector<std::optional<int32_t>> slots;
        // Strings and references fill one slot and a null run several, so the loop counts slots,
        // not records. A length of 8 with five texts and a run of 3 is done after six records.
        while (static_cast<int32_t>(slots.size()) < length) {
            const uint8_t type = in_.Byte();
            int64_t nulls = 0;
            switch (type) {
                case BinaryObjectString:
                    slots.emplace_back(StringRecord());
                    continue;
                case MemberReference:
                    slots.emplace_back(in_.Int());
                    continue;
                case ObjectNull:
                    nulls = 1;
                    break;
                case ObjectNullMultiple256:
                    nulls = in_.Byte();
                    break;
                case ObjectNullMultiple:
                    nulls = in_.Int();
                    break;
                default:
                    in_.Fail("unexpected array entry " + std::to_string(type));
            }
            // The limit is the room left: with length 4 and two slots filled, a run of 3 is
            // refused before resize. A run of 0 or a negative one is refused too.
            if (nulls < 1 || nulls > length - static_cast<int64_t>(slots.size()))
                in_.Fail("null run past the end of the array");
            slots.resize(slots.size() + static_cast<size_t>(nulls));
        }
        out_.arrays[id] = std::move(slots);
        return id;
    }

    Reader in_;
    Parsed out_;
};

}  // namespace

// Numbers the objects in writing order: the list is 1, its array 2, the texts 3 onward. Five texts
// give capacity 8, a _size of 5, ids 3 to 7 and a run of three nulls; no texts give an array of
// length 0.
std::string EventLogFile::Write(const std::vector<std::string>& texts) {
    const auto count = static_cast<int32_t>(texts.size());
    // A list filled by adding: capacity 0, then 4, then doubling.
    int32_t capacity = 0;
    if (count > 0) {
        capacity = 4;
        while (capacity < count) capacity *= 2;
    }
    std::string out;
    size_t textBytes = 0;
    // Ten bytes is the most a text adds around itself: one for the record type, four for the id
    // and up to five for the length.
    for (const std::string& t : texts) textBytes += t.size() + 10;
    out.reserve(220 + textBytes);

    out.push_back(static_cast<char>(SerializedStreamHeader));
    PutInt(out, 1);   // root id
    PutInt(out, -1);  // header id
    PutInt(out, 1);   // major version
    PutInt(out, 0);   // minor version

    out.push_back(static_cast<char>(SystemClassWithMembersAndTypes));
    PutInt(out, 1);
    PutString(out, kListClass);
    PutInt(out, 3);
    PutString(out, "_items");
    PutString(out, "_size");
    PutString(out, "_version");
    out.push_back(static_cast<char>(StringArray));
    out.push_back(static_cast<char>(Primitive));
    out.push_back(static_cast<char>(Primitive));
    out.push_back(static_cast<char>(kInt32));
    out.push_back(static_cast<char>(kInt32));
    // Only a reference stands here; the array it names follows as a record of its own, so both
    // must use the same id.
    out.push_back(static_cast<char>(MemberReference));
    PutInt(out, 2);
    PutInt(out, count);  // _size
    PutInt(out, count);  // _version: one change per add

    out.push_back(static_cast<char>(ArraySingleString));
    PutInt(out, 2);
    PutInt(out, capacity);
    int32_t id = 3;
    for (const std::string& t : texts) {
        out.push_back(static_cast<char>(BinaryObjectString));
        PutInt(out, id++);
        PutString(out, t);
    }
    PutNulls(out, capacity - count);
    out.push_back(static_cast<char>(MessageEnd));
    return out;
}

std::vector<std::string> EventLogFile::Read(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) throw EventLogFileError("event log file too large");
    Parsed parsed = StreamParser(bytes).Parse();

    auto list = parsed.objects.find(parsed.rootId);
    // A root id that names no object is tolerated when the stream holds just one object, since
    // that leaves no doubt which list is meant.
    if (list == parsed.objects.end() && parsed.objects.size() == 1) list = parsed.objects.begin();
    if (list == parsed.objects.end()) throw EventLogFileError("event log file has no list");
    auto member = [&](const char* name) -> const MemberValue& {
        auto it = list->second.find(name);
        if (it == list->second.end())
            throw EventLogFileError(std::string("event log file list has no ") + name);
        return it->second;
    };
    const auto* size = std::get_if<int64_t>(&member("_size"));
    if (!size || *size < 0) throw EventLogFileError("event log file list has a bad size");
    const MemberValue& items = member("_items");
    if (std::holds_alternative<std::monostate>(items)) {
        if (*size != 0) throw EventLogFileError("event log file list has no items");
        return {};
    }
    const auto* itemsRef = std::get_if<Ref>(&items);
    if (!itemsRef) throw EventLogFileError("event log file list items are not an array");
    auto array = parsed.arrays.find(itemsRef->id);
    if (array == parsed.arrays.end())
        throw EventLogFileError("event log file list refers to a missing array");
    // A _size of 5 in an array of 8 reads the first five slots and ignores the spare ones. This
    // check is what keeps the plain index in the loop below within the array.
    if (*size > static_cast<int64_t>(array->second.size()))
        throw EventLogFileError("event log file list is longer than its array");

    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(*size));
    for (int64_t i = 0; i < *size; ++i) {
        const auto& slot = array->second[static_cast<size_t>(i)];
        if (!slot) continue;  // a null text carries no event
        auto text = parsed.strings.find(*slot);
        if (text == parsed.strings.end())
            throw EventLogFileError("event log file refers to a missing text");
        texts.push_back(text->second);
    }
    return texts;
}

}  // namespace Brightloom
