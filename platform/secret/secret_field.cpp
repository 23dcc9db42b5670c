/*
 * Seals a short secret into a fixed 256-byte field with libsodium's secretbox and opens it again.
 * KindOf tells the field's form from its first bytes, and Open acts on that form. Seal reads the
 * key file and makes one only if none exists, while Open never makes one, since a new key could
 * not open an old field. Keys live in a Key object for the length of one call and are wiped when
 * it ends.
 */
#include "platform/secret/secret_field.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/settings.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'V', 'Z', 'P', '1'};
// With a nonce of 24 bytes and a tag of 16 the parts start at 1, 5, 29, 45 and 46. The longest
// secret ends at 46 + 209 = 255, so the field's last byte stays zero, as the assertion checks.
constexpr size_t kMagicAt = 1, kNonceAt = 5, kTagAt = kNonceAt + crypto_secretbox_NONCEBYTES,
                 kLengthAt = kTagAt + crypto_secretbox_MACBYTES, kSealedAt = kLengthAt + 1;
static_assert(kSealedAt + kMaxSecretLength == kSecretFieldSize - 1);
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;

// Holds a key and wipes it when done.
struct Key {
    uint8_t bytes[kKeySize] = {};
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool Ready(std::string* error) {
    // The library is started once, on first need, and a failed start is remembered for the rest of
    // the run.
    static const bool ready = sodium_init() >= 0;
    return ready || Fail(error, "the cipher library could not start");
}

// Reads the key; false with `missing` set when there is no key file.
bool ReadKey(const std::string& path, Key& key, bool& missing, std::string* error) {
    missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only an absent file counts as missing. A key that exists but cannot be read must not
        // lead Seal to make another.
        missing = errno == ENOENT;
        return Fail(error, "cannot read the key file " + path + ": " + std::strerror(errno));
    }
    uint8_t extra;
    const ssize_t n = read(fd, key.bytes, kKeySize);
    // Reading one byte more finds a file that is too long: 31 bytes fail the first test and 33 the
    // second.
    const ssize_t more = n == ssize_t(kKeySize) ? read(fd, &extra, 1) : 0;
    close(fd);
    if (n != ssize_t(kKeySize) || more != 0) return Fail(error, "the key file " + path + " is not a key");
    return true;
}

// Makes a new key file, whole or not at all: the key is written under a name of this
// process's own and linked to its place, which fails rather than replace a key made meanwhile.
bool MakeKey(const std::string& path, std::string* error) {
    // A folder that could not be made shows up as the failure to open the temporary file below, so
    // `ec` is not looked at.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(error, "cannot make the key file " + path + ": " + std::strerror(errno));
    // The key is forced to disk before it gets its final name, so that name does not come to stand
    // for a half-written key.
    const bool written = write(fd, key.bytes, kKeySize) == ssize_t(kKeySize) && fsync(fd) == 0;
    close(fd);
    // EEXIST counts as success: another process has put its key there first, and Seal then reads
    // that one instead of the key made here.
    const bool linked = written && (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    // Kept now because unlink may change errno.
    const int linkError = errno;
    unlink(temporary.c_str());
    if (!linked) return Fail(error, "cannot make the key file " + path + ": " + std::strerror(linkError));
    return true;
}

bool AllZero(const uint8_t* bytes, size_t size) {
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

}  // namespace

std::string DefaultSecretKeyPath() { return Settings::ConfigDir() + "/secret.key"; }

// The first byte is tested first, so a plain text is never searched for the mark. A field that
// starts with 0 and lacks the mark is None only if all its bytes are zero; one other byte makes it
// Unknown.
SecretKeeper::Kind SecretKeeper::KindOf(const uint8_t (&field)[kSecretFieldSize]) {
    if (field[0] != 0) return Kind::Plain;
    if (std::memcmp(field + kMagicAt, kMagic, sizeof kMagic) == 0) return Kind::Sealed;
    return AllZero(field, kSecretFieldSize) ? Kind::None : Kind::Unknown;
}

bool SecretKeeper::Seal(std::string_view secret, uint8_t (&field)[kSecretFieldSize], std::string* error) const {
    // Zeroed before anything can fail, and filled only once the key is there, so a failure leaves
    // an empty field. It also gives the zeros after the secret that Open checks.
    std::memset(field, 0, kSecretFieldSize);
    if (secret.empty()) return true;
    if (secret.size() > kMaxSecretLength)
        return Fail(error, "a secret of " + std::to_string(secret.size()) + " bytes is longer than " +
                               std::to_string(kMaxSecretLength));
    if (!Ready(error)) return false;
    Key key;
    bool missing = false;
    if (!ReadKey(keyPath_, key, missing, error) &&
        !(missing && MakeKey(keyPath_, error) && ReadKey(keyPath_, key, missing, error)))
        return false;
    uint8_t* nonce = field + kNonceAt;
    // A fresh random nonce for each sealing, because secretbox must not use one nonce twice under
    // the same key. The same secret therefore gives a different field each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    std::memcpy(field + kMagicAt, kMagic, sizeof kMagic);
    field[kLengthAt] = uint8_t(secret.size());
    crypto_secretbox_detached(field + kSealedAt, field + kTagAt, reinterpret_cast<const uint8_t*>(secret.data()),
                              secret.size(), nonce, key.bytes);
    return true;
}

bool SecretKeeper::Open(const uint8_t (&field)[kSecretFieldSize], std::string& secret, std::string* error) const {
    secret.clear();
    switch (KindOf(field)) {
        case Kind::None: return true;
        case Kind::Plain:
            // The text ends at the first zero byte or after 255 bytes, so a field without a
            // terminator is not read past its end.
            secret.assign(reinterpret_cast<const char*>(field),
                          strnlen(reinterpret_cast<const char*>(field), kSecretFieldSize - 1));
            return true;
        case Kind::Unknown: return Fail(error, "the field holds no secret of a known form");
        case Kind::Sealed: break;
    }
    const size_t length = field[kLengthAt];
    // The length is stored outside the cipher, so it is checked before it is used as a size. For a
    // length of 9 the 201 bytes from 55 to 255 must be zero.
    if (length == 0 || length > kMaxSecretLength || !AllZero(field + kSealedAt + length, kMaxSecretLength - length + 1))
        return Fail(error, "the sealed secret's length is damaged");
    if (!Ready(error)) return false;
    Key key;
    bool missing = false;
    if (!ReadKey(keyPath_, key, missing, error)) return false;
    std::string opened(length, '\0');
    // The tag is verified first, so a wrong key or a changed byte ends here and `secret` stays
    // empty.
    if (crypto_secretbox_open_detached(reinterpret_cast<uint8_t*>(opened.data()), field + kSealedAt, field + kTagAt,
                                       length, field + kNonceAt, key.bytes) != 0) {
        sodium_memzero(opened.data(), opened.size());
        return Fail(error, "the sealed secret does not open under the key " + keyPath_);
    }
    secret = std::move(opened);
    return true;
}

}  // namespace platform
