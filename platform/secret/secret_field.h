#pragma once
// A secret the user asked the game to keep (the online password), kept in a fixed field of a
// settings file so that the file never holds it as plain text: sealed with an authenticated
// cipher under a key of this user's own, 32 random bytes in a file of mode 0600 beside the
// settings, made on first use. The field, 256 bytes:
//   0        0 (a plain password of older files starts with its first character)
//   1..4     "VZP1"
//   5..28    the nonce
//   29..44   the authentication tag
//   45       the length of the secret, at most 209
//   46..     the sealed secret, then zeros
// A field of zeros holds no secret. Nothing here logs or shows a secret.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t kSecretFieldSize = 256;
inline constexpr size_t kMaxSecretLength = 209;

// "<settings folder>/secret.key".
std::string DefaultSecretKeyPath();

class SecretKeeper {
public:
    explicit SecretKeeper(std::string keyPath = DefaultSecretKeyPath()) : keyPath_(std::move(keyPath)) {}

    enum class Kind { None, Plain, Sealed, Unknown };
    static Kind KindOf(const uint8_t (&field)[kSecretFieldSize]);

    // Seals `secret` into the field (an empty one leaves it zeros), making the key on first
    // use; false with `error` when the secret is too long or the key cannot be had, and the
    // field is zeros then.
    bool Seal(std::string_view secret, uint8_t (&field)[kSecretFieldSize], std::string* error) const;
    // The secret of a field: "" for zeros, the text of a plain field, the opened secret of a
    // sealed one; false with `error` (and "") when a field does not open under this key.
    bool Open(const uint8_t (&field)[kSecretFieldSize], std::string& secret, std::string* error) const;

    const std::string& KeyPath() const { return keyPath_; }

private:
    std::string keyPath_;
};

}  // namespace platform
