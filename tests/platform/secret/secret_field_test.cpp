/*
 * Checks how secrets are sealed into fixed-size fields and opened again with a key kept in a file.
 * Seal makes the key file when a secret first needs it and later seals reuse it; Open reads sealed
 * fields with that key and plain ones without it. The tests look at raw field bytes and at the key
 * file as well as at results, since the layout and the file's permissions are part of what is
 * promised. On failure, Seal leaves an empty field and Open an empty secret.
 */
#include "platform/secret/secret_field.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Field = uint8_t[platform::kSecretFieldSize];
using Kind = platform::SecretKeeper::Kind;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Searches the full width of the field. Treated as a C string, a sealed field would end at its
// leading zero byte and the search would find nothing.
bool Holds(const Field& field, const std::string& text) {
    const std::string bytes(reinterpret_cast<const char*>(field), sizeof(Field));
    return bytes.find(text) != std::string::npos;
}

// Members are initialised in the order declared, so the directory must come before the path and
// the path before the keeper. A fresh fixture for each test means that no key exists at the start.
struct SecretField : ::testing::Test {
    TempDir dir;
    std::string keyPath = dir.Path() + "/config/secret.key";
    platform::SecretKeeper keeper{keyPath};
    std::string error;
};

TEST_F(SecretField, ASealedSecretOpensUnderItsKeyAndIsNotInTheField) {
    Field first, second;
    ASSERT_TRUE(keeper.Seal("hunter2 of the skies", first, &error)) << error;
    EXPECT_EQ(platform::SecretKeeper::KindOf(first), Kind::Sealed);
    // A zero first byte sets a sealed field apart from a plain password, which starts with a
    // character. The mark after it sets it apart from an empty field.
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(std::memcmp(first + 1, "VZP1", 4), 0);
    EXPECT_EQ(first[45], 20) << "the length byte";
    EXPECT_FALSE(Holds(first, "hunter2"));

    struct stat st;
    ASSERT_EQ(stat(keyPath.c_str(), &st), 0) << "the key is made on first use";
    // Just the owner may read or write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    const std::string key = Bytes(keyPath);
    ASSERT_TRUE(keeper.Seal("hunter2 of the skies", second, &error)) << error;
    EXPECT_EQ(Bytes(keyPath), key) << "one key for every secret";
    EXPECT_NE(std::memcmp(first, second, sizeof(Field)), 0) << "each seal has its own nonce";

    for (const Field* f : {&first, &second}) {
        std::string secret;
        ASSERT_TRUE(keeper.Open(*f, secret, &error)) << error;
        EXPECT_EQ(secret, "hunter2 of the skies");
    }
    // The longest secret fits; a longer one is refused and leaves the field empty.
    Field longest;
    ASSERT_TRUE(keeper.Seal(std::string(209, 'x'), longest, &error)) << error;
    std::string secret;
    ASSERT_TRUE(keeper.Open(longest, secret, &error));
    EXPECT_EQ(secret, std::string(209, 'x'));
    // The field still holds the 209-byte secret sealed above, so reading as empty afterwards shows
    // that the refusal cleared it.
    EXPECT_FALSE(keeper.Seal(std::string(210, 'y'), longest, &error));
    EXPECT_EQ(platform::SecretKeeper::KindOf(longest), Kind::None);
}

TEST_F(SecretField, EmptyAndPlainFieldsReadWithoutAKey) {
    Field field;
    ASSERT_TRUE(keeper.Seal("", field, &error));
    EXPECT_EQ(platform::SecretKeeper::KindOf(field), Kind::None);
    EXPECT_FALSE(fs::exists(keyPath)) << "no secret, no key";
    // The old text makes sure that Open really writes the empty result.
    std::string secret = "left";
    ASSERT_TRUE(keeper.Open(field, secret, &error));
    EXPECT_EQ(secret, "");

    // A password of an older file, as it stood.
    std::memset(field, 0, sizeof field);
    std::strcpy(reinterpret_cast<char*>(field), "oldpass");
    EXPECT_EQ(platform::SecretKeeper::KindOf(field), Kind::Plain);
    ASSERT_TRUE(keeper.Open(field, secret, &error));
    EXPECT_EQ(secret, "oldpass");
    std::memset(field, 'p', sizeof field);  // without its terminator
    ASSERT_TRUE(keeper.Open(field, secret, &error));
    // The read is bounded even when no zero byte ends the text.
    EXPECT_EQ(secret, std::string(255, 'p'));
    EXPECT_FALSE(fs::exists(keyPath));
}

// A field that does not open reads as empty, and no text about it holds the secret.
TEST_F(SecretField, AFieldThatDoesNotOpenReadsAsEmpty) {
    const std::string password = "s3cret-wings";
    Field sealed;
    ASSERT_TRUE(keeper.Seal(password, sealed, &error)) << error;

    TempDir other;
    const platform::SecretKeeper foreign(other.Path() + "/secret.key");
    Field unused;
    // This seal gives the foreign keeper a key of its own. Without it, the foreign case would
    // merely repeat the one with no key.
    ASSERT_TRUE(foreign.Seal("another", unused, &error)) << error;
    struct Case {
        const char* name;
        // A null pointer selects the keyless keeper, which is declared after this table.
        const platform::SecretKeeper* keeper;
        int damagedByte;  // -1 none
        uint8_t value;    // flipped in, or the byte's new value for the length and the form
    } cases[] = {
        {"a foreign key", &foreign, -1, 0},
        {"no key at all", nullptr, -1, 0},
        {"a sealed byte changed", &keeper, 50, 0x55},
        {"the tag changed", &keeper, 30, 0x01},
        {"the nonce changed", &keeper, 6, 0x02},
        {"a length of 0", &keeper, 45, 0},
        {"a length past the field", &keeper, 45, 210},
        {"junk after the secret", &keeper, 200, 9},
        {"a form not known", &keeper, 1, 'X'},
    };
    const platform::SecretKeeper keyless(other.Path() + "/none/secret.key");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        std::memcpy(field, sealed, sizeof field);
        // The length and the form need exact values. Elsewhere a flip with a non-zero value is
        // used, because it is certain to change the byte whatever the nonce or key produced.
        if (c.damagedByte == 45 || c.damagedByte == 1)
            field[c.damagedByte] = c.value;
        else if (c.damagedByte >= 0)
            field[c.damagedByte] ^= c.value;
        std::string secret = "left";
        error.clear();
        EXPECT_FALSE((c.keeper ? *c.keeper : keyless).Open(field, secret, &error));
        // A caller that overlooks the false result is left with no stale secret.
        EXPECT_EQ(secret, "");
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(password), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(other.Path() + "/none")) << "opening makes no key";
}

TEST_F(SecretField, ADamagedKeyFileIsReportedAndKept) {
    fs::create_directories(dir.Path() + "/config");
    // Five bytes, where a key has 32.
    std::ofstream(keyPath, std::ios::binary) << "short";
    Field field;
    // Non-zero filling beforehand means that an empty field afterwards is the work of the failed
    // Seal.
    std::memset(field, 7, sizeof field);
    EXPECT_FALSE(keeper.Seal("password", field, &error));
    EXPECT_NE(error.find("is not a key"), std::string::npos) << error;
    EXPECT_EQ(platform::SecretKeeper::KindOf(field), Kind::None);
    // A new key in its place could not open the fields sealed under the old one.
    EXPECT_EQ(Bytes(keyPath), "short") << "a damaged key is not replaced";
}

}  // namespace
