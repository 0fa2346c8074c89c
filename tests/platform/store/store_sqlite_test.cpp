// Tests of the SQLite settings store: values, reopening, erasing and falling back on faults.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "tests/odd_files.h"
#include "tests/platform/store/store_fixture.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string in binary mode. The empty braces build the end-of-stream
// iterator, and a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, since the stream opens with trunc. The stream closes on return, so
// the bytes can be read as soon as the call is over.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Takes the low eight bits of each draw. The output of mt19937 for a given seed is fixed by the
// standard, so a failing run can be repeated byte for byte.
std::string seededBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Calling rfind with position 0 can match only at the start of the name, so this is a prefix test.
// The order of a directory listing is unspecified: count the result, or use it when it holds one
// file.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0)
            out.push_back(e.path());
    return out;
}

TEST_F(StoreTest, ValuesByKeyWithMissingAndMismatchedReads) {
    auto store = openSqliteStore(path);
    EXPECT_EQ(store->getInt("never"), 0);
    EXPECT_EQ(store->getInt("never", 5), 5);
    EXPECT_EQ(store->getString("never"), "");
    EXPECT_EQ(store->getString("never", "dflt"), "dflt");
    EXPECT_FALSE(store->hasKey("never"));

    store->setInt("HighScore", 0);
    // The two ends of the 32-bit range show a value that is narrowed, or that loses its sign, on
    // the way through the store.
    store->setInt("low", INT32_MIN);
    store->setInt("high", INT32_MAX);
    store->setString("file", "level3.txt");
    EXPECT_TRUE(store->hasKey("HighScore"));  // a stored 0 is still a key
    EXPECT_EQ(store->getInt("HighScore", 9), 0);
    EXPECT_EQ(store->getInt("low"), INT32_MIN);
    EXPECT_EQ(store->getInt("high"), INT32_MAX);
    EXPECT_EQ(store->getString("file"), "level3.txt");

    // A key holds one kind of value; reading the other kind gives the fallback.
    EXPECT_EQ(store->getInt("file", -1), -1);
    EXPECT_EQ(store->getString("high", "none"), "none");
    // Writing the other kind replaces the old value with its kind: the integer is gone, and getInt
    // falls back to -2 below.
    store->setString("high", "now text");
    EXPECT_EQ(store->getInt("high", -2), -2);
    EXPECT_EQ(store->getString("high"), "now text");

    store->deleteKey("low");
    // Deleting a key that does not exist must do nothing and log nothing; the errors check at the
    // end covers this call too.
    store->deleteKey("was never there");
    EXPECT_FALSE(store->hasKey("low"));
    EXPECT_EQ(store->getInt("low"), 0);

    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries come sorted by the bytes of the key, so the capital H (0x48) precedes the small f
    // (0x66). Integers appear as decimal text, and the deleted "low" is absent.
    EXPECT_EQ(store->entries(),
              (Entries{{"HighScore", "0"}, {"file", "level3.txt"}, {"high", "now text"}}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, AwkwardKeysAndValuesPersistAcrossReopening) {
    // Quotes, LIKE and printf patterns, SQL, non-Latin text, an empty key and an inner NUL.
    const std::vector<std::string> keys = {"it's",
                                           "\"quoted\"",
                                           "100%",
                                           "%s%n%d",
                                           "_",
                                           "a_b",
                                           "x'); DROP TABLE settings;--",
                                           "ключ",
                                           "日本語のキー",
                                           "🎮 score",
                                           "",
                                           std::string("nul\0inside", 10),
                                           "4x4",
                                           "4x42"};
    // Holds what the file should contain, as text. The map orders its keys byte by byte, which is
    // also the order entries() must give, so the two can be compared whole at the end.
    std::map<std::string, std::string> expected;
    {
        // This store lives only inside the block. It has to be closed before the file is opened
        // again, as a second store on a file in use works in memory instead.
        auto store = openSqliteStore(path);
        int32_t n = 1;
        for (const auto& key : keys) {
            // Each key gets a number of its own, from 37 for the first to 14 * 37 = 518 for the
            // last, so two keys mixed up in the file show as a wrong value.
            store->setInt(key, n * 37);
            expected[key] = std::to_string(n * 37);
            // The prefix gives each awkward key a second entry; writing the text under the bare
            // key would replace the integer just stored.
            std::string textKey = "text:" + key;
            std::string text = "«" + key + "» 50% 'off' \"now\"";
            store->setString(textKey, text);
            expected[textKey] = text;
            ++n;
        }
        store->setString("digits", "0042");  // stays a string, not the number 42
        expected["digits"] = "0042";
        store->setInt("overwritten", 1);
        store->setInt("overwritten", 2);
        expected["overwritten"] = "2";
        store->setInt("deleted", 3);
        store->deleteKey("deleted");
    }

    auto store = openSqliteStore(path);
    // The count restarts at 1 and follows the same key order as the writing loop, since the
    // expected number is worked out from the position.
    int32_t n = 1;
    for (const auto& key : keys) {
        EXPECT_EQ(store->getInt(key), n * 37) << key;
        EXPECT_EQ(store->getString("text:" + key), expected["text:" + key]) << key;
        ++n;
    }
    EXPECT_EQ(store->getString("digits"), "0042");
    EXPECT_EQ(store->getInt("digits", -1), -1);
    EXPECT_EQ(store->getInt("overwritten"), 2);
    EXPECT_FALSE(store->hasKey("deleted"));
    EXPECT_FALSE(store->hasKey("100x"));  // "%" and "_" are not patterns
    EXPECT_FALSE(store->hasKey("axb"));
    // This is what the ten-byte key "nul\0inside" would become if it were cut at its inner NUL.
    EXPECT_FALSE(store->hasKey("nul"));

    // The pairs in a map have const keys, so they are copied into the vector type that entries()
    // returns before comparing.
    std::vector<std::pair<std::string, std::string>> sorted(expected.begin(), expected.end());
    EXPECT_EQ(store->entries(), sorted);
    // Closes the store first, so that the raw queries look at the finished file through a
    // connection of their own.
    store.reset();

    // WAL mode is recorded in the database file itself, which is why a new connection can report
    // it.
    EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(errors().empty());
}

// Readers keep a value for as long as the store's stamp stays the same: every change must move
// it, reads must not, and no two stores (of either kind, made one after another) may share one.
TEST_F(StoreTest, StampMovesOnEveryChangeAndIsNeverShared) {
    // One set serves both kinds of store and the reopened one, so a stamp repeated anywhere in the
    // test is caught.
    std::set<uint64_t> seen;
    // Checks that the stamp is not 0 and records it. The insert reports false when the value is
    // already in the set, so call this once per change: a second call without a change between
    // them fails.
    auto fresh = [&](const Store& s, const std::string& what) {
        EXPECT_NE(s.stamp(), 0u) << what;
        EXPECT_TRUE(seen.insert(s.stamp()).second) << what << ": a stamp seen before";
    };
    struct Change {
        const char* name;
        std::function<void(Store&)> apply;
    };
    // The steps run in this order on one store and build on each other: "file" is a string before
    // an integer replaces it and exists before it is deleted, and HighScore is still there for the
    // erase. The last step leaves HighScore at 1, which the reopened store reads after the loop.
    const Change changes[] = {
        {"an integer written", [](Store& s) { s.setInt("HighScore", 20); }},
        {"the integer raised", [](Store& s) { s.setInt("HighScore", 24); }},
        {"a string written", [](Store& s) { s.setString("file", "level3.txt"); }},
        {"an integer over the string", [](Store& s) { s.setInt("file", 3); }},
        {"a key deleted", [](Store& s) { s.deleteKey("file"); }},
        {"every key deleted", [](Store& s) { s.deleteAll(); }},
        {"written again after", [](Store& s) { s.setInt("HighScore", 1); }},
    };
    for (bool sqlite : {false, true}) {
        std::unique_ptr<Store> store = sqlite ? openSqliteStore(path) : makeMemoryStore();
        std::string kind = sqlite ? "sqlite: " : "memory: ";
        fresh(*store, kind + "a new store");
        for (const Change& c : changes) {
            c.apply(*store);
            fresh(*store, kind + c.name);
            // Some of these reads find a key and others miss it, depending on the step; neither
            // may move the stamp.
            uint64_t before = store->stamp();
            store->getInt("HighScore");
            store->getString("file");
            store->hasKey("HighScore");
            store->entries();
            EXPECT_EQ(store->stamp(), before) << kind << c.name << ": a read moved it";
        }
    }
    // A store made again on the same file reads the same values under a stamp of its own.
    auto again = openSqliteStore(path);
    // The last store of the loop was the SQLite one and has been destroyed by now, so the file is
    // free and holds the value of the final change.
    EXPECT_EQ(again->getInt("HighScore"), 1);
    fresh(*again, "sqlite reopened");
}

TEST_F(StoreTest, EraseAllEmptiesTheFileForGood) {
    {
        auto store = openSqliteStore(path);
        store->setInt("terms", 1);
        store->setInt("lvlcomplete", 7);
        store->setString("file", "a.txt");
        // The check is made three times: on the store that erased, on one reopened on the file,
        // and on a third after a new value was written. An erase that cleared only the values in
        // memory would fail at the second.
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("terms"));
        EXPECT_EQ(store->getInt("lvlcomplete"), 0);
        EXPECT_TRUE(store->entries().empty());
    }
    {
        auto store = openSqliteStore(path);
        EXPECT_TRUE(store->entries().empty());
        store->setInt("lvlcomplete", 1);  // first values come back after an erase
    }
    auto store = openSqliteStore(path);
    EXPECT_EQ(store->getInt("lvlcomplete"), 1);
    EXPECT_FALSE(store->hasKey("terms"));
    EXPECT_TRUE(errors().empty());
}

// The first two kinds spoil the bytes of the file. The rest are valid databases whose settings
// table cannot serve the store, so an integrity check alone would not find them.
enum class Damage {
    Garbage,
    BrokenPages,
    ForeignTable,
    RequiredColumn,
    AbortingTrigger,
    AbortingUpdateTrigger,
    AbortingDeleteTrigger
};
// The value of the enumerator is the index, so the names must stand in the order of the enum:
// BrokenPages is 1 and picks the second name. A new kind needs its name at the same place.
const char* nameOf(Damage d) {
    constexpr const char* names[] = {
        "Garbage",         "BrokenPages",           "ForeignTable",         "RequiredColumn",
        "AbortingTrigger", "AbortingUpdateTrigger", "AbortingDeleteTrigger"};
    return names[static_cast<int>(d)];
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// enum. Failure messages then show the name of the kind.
void PrintTo(Damage d, std::ostream* os) {
    *os << nameOf(d);
}

// Adds GetParam() to the plain fixture, so the TEST_F tests go on using StoreTest without a
// parameter.
class DamagedFileTest : public StoreTest, public ::testing::WithParamInterface<Damage> {};

// Builds one kind of damaged file, keeps a copy of its bytes, and opens a store on it. Then it
// checks the log line, the file set aside, and that the replacement lasts through a reopening.
TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreIsUsed) {
    switch (GetParam()) {
        case Damage::Garbage:
            writeFile(path, seededBytes(8192, 7));
            break;
        case Damage::BrokenPages: {
            {
                auto store = openSqliteStore(path);
                // The values alone take 400 * 120 = 48000 bytes, nearly twelve pages of 4096,
                // which is enough for the size check below.
                for (int i = 0; i < 400; ++i)
                    store->setString("key" + std::to_string(i), std::string(120, 'v'));
            }
            // The noise covers bytes 8192 to 20479, so the file must reach well past them. The
            // store is closed by now, and its values must be in the main file and not only in the
            // -wal file.
            ASSERT_GT(fs::file_size(path), 4096u * 8);
            std::string bytes = readFile(path);
            // The noise replaces a range of its own length, so the file keeps its size and the
            // pages after it stay in place.
            std::string noise = seededBytes(4096 * 3, 11);
            bytes.replace(4096 * 2, noise.size(), noise);  // pages 3 to 5; the header survives
            writeFile(path, bytes);
            break;
        }
        case Damage::ForeignTable:
        case Damage::RequiredColumn:
        case Damage::AbortingTrigger:
        case Damage::AbortingUpdateTrigger:
        case Damage::AbortingDeleteTrigger: {
            // Tables that read well but refuse every write, or every write of one kind.
            constexpr const char* kTable =
                "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
            std::string sql;
            switch (GetParam()) {
                case Damage::ForeignTable:
                    // A table of the right name with neither a key nor a value column.
                    sql = "CREATE TABLE settings(a, b)";
                    break;
                case Damage::RequiredColumn:
                    // Key and value can be read here, but an insert that gives only those two
                    // fails, because owner is NOT NULL and has no default.
                    sql =
                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value, "
                        "owner TEXT NOT NULL); INSERT INTO settings VALUES('terms', 1, 'me')";
                    break;
                default: {
                    // Only the three trigger kinds reach this branch, so what is neither of the
                    // first two is the DELETE one.
                    const char* when = GetParam() == Damage::AbortingTrigger         ? "INSERT"
                                       : GetParam() == Damage::AbortingUpdateTrigger ? "UPDATE"
                                                                                     : "DELETE";
                    // The row goes in before the trigger exists, or the INSERT kind would refuse
                    // it. It is also needed for the other two kinds: SQLite triggers run once per
                    // affected row, so an update or delete that matches nothing would not abort.
                    sql = std::string(kTable) + "INSERT INTO settings VALUES('HighScore', 2748);" +
                          "CREATE TRIGGER no_writes BEFORE " + when +
                          " ON settings BEGIN SELECT RAISE(ABORT, 'read only'); END";
                }
            }
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } break;
    }
    // Taken before the store opens the file, to compare with the file set aside. The log is
    // cleared as well, so that only lines from the next opening are counted.
    const std::string original = readFile(path);
    Log::clear();

    {
        auto store = openSqliteStore(path);
        auto errs = errors();
        // An ASSERT, since the lines below index the first error and an empty list must stop the
        // test here.
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0].rfind("store: " + path + " was damaged", 0), 0u) << errs[0];
        EXPECT_NE(errs[0].find("started a fresh store"), std::string::npos) << errs[0];
        // Some kinds hold a row that can be read, such as HighScore 2748 in the trigger tables. It
        // must not be carried into the fresh store.
        EXPECT_TRUE(store->entries().empty());
        store->setInt("terms", 1);
    }

    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(aside[0]) == original);  // kept as found, for a look later

    Log::clear();
    auto store = openSqliteStore(path);
    EXPECT_EQ(store->getInt("terms"), 1);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), "ok");
}

// A new kind of damage runs only once it is listed here. The names become part of the test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest,
                         ::testing::Values(Damage::Garbage, Damage::BrokenPages,
                                           Damage::ForeignTable, Damage::RequiredColumn,
                                           Damage::AbortingTrigger, Damage::AbortingUpdateTrigger,
                                           Damage::AbortingDeleteTrigger),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(StoreTest, ASecondStoreOnTheSameFileReadsItButNeverWritesIt) {
    auto owner = openSqliteStore(path);
    owner->setInt("best", 3088);
    owner->setString("file", "a.txt");
    owner->flush();  // what a second instance reads is what is on the disk
    ASSERT_TRUE(errors().empty());
    {
        // The owner is still open, so this store finds the file in use. It must show the flushed
        // values, and its own changes must stay in memory and add no further log lines.
        auto second = openSqliteStore(path);
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0], "store: " + path +
                               " is in use by another gamepack; its settings were read and "
                               "settings are kept in memory for this run");
        EXPECT_NE(second->notice(), "");
        EXPECT_EQ(second->getInt("best"), 3088);
        second->setInt("best", 1652);
        second->deleteKey("file");
        EXPECT_EQ(second->getInt("best"), 1652);
        EXPECT_EQ(errors().size(), 1u);
    }
    EXPECT_EQ(owner->notice(), "");
    // The owner must still be able to write after the second store has come and gone.
    owner->setInt("level", 4);
    // Gives up the lock before the file is opened again; otherwise the next store would be a
    // memory one as well.
    owner.reset();
    auto again = openSqliteStore(path);
    // Neither the 1652 nor the deletion of "file" made through the second store may have reached
    // the disk.
    EXPECT_EQ(again->getInt("best"), 3088);
    EXPECT_EQ(again->getString("file"), "a.txt");
    EXPECT_EQ(again->getInt("level"), 4);
    EXPECT_EQ(errors().size(), 1u) << "the lock is free once its owner closed";
}

TEST_F(StoreTest, EveryWayToTheSameFileSharesOneLock) {
    const fs::path one = dir / "one";
    fs::create_directories(one);
    // This store stays open through the whole loop, so each way below must find the file in use.
    auto owner = openSqliteStore(storePath(one.string()));
    owner->setInt("HighScore", 2748);
    owner->flush();  // on the file, for the readers below
    ASSERT_TRUE(errors().empty());

    // Each folder reaches one/settings.db another way.
    struct Way {
        // The name of the folder to make under the scratch folder; the function beside it receives
        // the full path.
        const char* folder;
        std::function<void(const fs::path&)> make;
    } ways[] = {
        {"linked-file",
         [&](const fs::path& d) {
             fs::create_directory(d);
             fs::create_symlink(one / "settings.db", d / "settings.db");
         }},
        {"relative-link",
         [&](const fs::path& d) {
             fs::create_directory(d);
             fs::create_symlink("../one/settings.db", d / "settings.db");
         }},
        {"link-to-a-link",
         [&](const fs::path& d) {
             fs::create_directory(d);
             fs::create_symlink(dir / "linked-file" / "settings.db", d / "settings.db");
         }},
        {"linked-folder", [&](const fs::path& d) { fs::create_directory_symlink(one, d); }},
        {"dotted", [&](const fs::path& d) { fs::create_directory_symlink("one/../one/.", d); }},
    };
    // Keep the order of the table: "link-to-a-link" points into "linked-file", which an earlier
    // step makes. Relative link targets are resolved from the folder that holds the link.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.folder);
        const fs::path folder = dir / way.folder;
        way.make(folder);
        Log::clear();
        // The log must name the path as it was asked for, through the link, and not the file it
        // leads to.
        const std::string other = storePath(folder.string());
        auto second = openSqliteStore(other);
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0].rfind("store: " + other + " is in use by another gamepack", 0), 0u)
            << errs[0];
        EXPECT_NE(second->notice(), "");
        EXPECT_EQ(second->getInt("HighScore"), 2748);
        // Tries to change the value through each way. The 2748 read after the loop shows that none
        // of these writes got to the file.
        second->setInt("HighScore", 188);
    }
    owner.reset();
    EXPECT_EQ(openSqliteStore(storePath(one.string()))->getInt("HighScore"), 2748);

    // A link to a file not made yet: whichever way opens first creates it and holds the lock.
    fs::create_directories(dir / "three");
    fs::create_directories(dir / "two");
    // The link dangles at this point, since three/settings.db does not exist. Opening through it
    // must create the target and leave the link a link; a regular file put in its place would give
    // the two folders separate settings.
    fs::create_symlink(dir / "three" / "settings.db", dir / "two" / "settings.db");
    Log::clear();
    auto first = openSqliteStore(storePath((dir / "two").string()));
    first->setInt("HighScore", 5);
    first->flush();
    EXPECT_TRUE(fs::is_symlink(dir / "two" / "settings.db"));
    EXPECT_TRUE(fs::is_regular_file(dir / "three" / "settings.db"));
    // Opened by the direct path while the first store still holds the file through the link, so it
    // must report a notice and read the flushed 5.
    auto later = openSqliteStore(storePath((dir / "three").string()));
    EXPECT_NE(later->notice(), "");
    EXPECT_EQ(later->getInt("HighScore"), 5);
}

// Nodes that are not settings files, made at a path.
enum class Odd { Fifo, Socket, Folder, SelfLoop, TwoLinkLoop, LinkToDevice, LinkToFolder };
// For a link, the logged kind is that of the node it leads to, such as "a device"; a link that
// leads nowhere because of a loop is named as such.
struct OddCase {
    Odd odd;
    const char* name;
    const char* logged;  // the kind the log names
};
constexpr OddCase kOddCases[] = {
    {Odd::Fifo, "Fifo", "a FIFO"},
    {Odd::Socket, "Socket", "a socket"},
    {Odd::Folder, "Folder", "a folder"},
    {Odd::SelfLoop, "SelfLoop", "a link in a loop"},
    {Odd::TwoLinkLoop, "TwoLinkLoop", "a link in a loop"},
    {Odd::LinkToDevice, "LinkToDevice", "a device"},
    {Odd::LinkToFolder, "LinkToFolder", "a folder"},
};

void PrintTo(const OddCase& c, std::ostream* os) {
    *os << c.name;
}

// Makes the node at p, which must be free: creating a link over an existing entry throws.
void makeOdd(Odd odd, const fs::path& p) {
    switch (odd) {
        case Odd::Fifo:
            gp::test::makeFifo(p);
            break;
        case Odd::Socket:
            gp::test::makeSocket(p);
            break;
        case Odd::Folder:
            // The inner folder keeps this one from being empty, so a plain remove could not clear
            // it out of the way.
            fs::create_directories(p / "inside");
            break;
        case Odd::SelfLoop:
            // The target is the bare file name, resolved in the folder of the link, so the link
            // names itself.
            fs::create_symlink(p.filename(), p);
            break;
        case Odd::TwoLinkLoop:
            // The first link dangles until the second one closes the loop. The ".other" entry
            // stays beside the settings path, under a name that the search for moved entries does
            // not match.
            fs::create_symlink(p.string() + ".other", p);
            fs::create_symlink(p, p.string() + ".other");
            break;
        case Odd::LinkToDevice:
            fs::create_symlink("/dev/null", p);
            break;
        case Odd::LinkToFolder:
            fs::create_directories(p.parent_path() / "elsewhere");
            fs::create_directory_symlink(p.parent_path() / "elsewhere", p);
            break;
    }
}

class OddEntryTest : public StoreTest, public ::testing::WithParamInterface<OddCase> {};

TEST_P(OddEntryTest, AtTheSettingsPathIsMovedAsideAndAFreshStoreStarts) {
    const OddCase c = GetParam();
    makeOdd(c.odd, path);
    // Looks at the entry itself without following a link, so links, even looped ones, give the
    // symlink type here.
    const fs::file_type type = fs::symlink_status(path).type();
    {
        auto store = openSqliteStore(path);
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0].rfind("store: " + path + " was " + c.logged, 0), 0u) << errs[0];
        EXPECT_NE(errs[0].find("started a fresh store"), std::string::npos) << errs[0];
        // The fresh store is backed by the file, so there is no notice; the tests of stores kept
        // in memory expect one.
        EXPECT_EQ(store->notice(), "");
        store->setInt("HighScore", 2748);
    }
    // The entry itself is kept as found; a node that a link named is left where it was.
    std::vector<fs::path> aside;
    // These entries carry another prefix than damaged databases do, so asideFiles() would not find
    // them.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.not-a-file-", 0) == 0)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The same type as before shows that the entry itself was moved: a link is still a link, not a
    // copy of its target.
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
    EXPECT_TRUE(fs::exists("/dev/null"));

    Log::clear();
    EXPECT_EQ(openSqliteStore(path)->getInt("HighScore"), 2748);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddEntryTest, ::testing::ValuesIn(kOddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, OddEntriesBesideTheFileAreSetAsideAndTheValuesKept) {
    // The temporary store is destroyed at the end of the statement, so the value is saved and the
    // file closed before its neighbours are replaced.
    openSqliteStore(path)->setInt("HighScore", 2748);
    for (const char* suffix : {"-wal", "-shm", "-journal", ".lock"}) {
        SCOPED_TRACE(suffix);
        const std::string beside = path + suffix;
        std::error_code ec;
        // The file may well be absent after a clean close, so the result is ignored; the path only
        // has to be free for the FIFO.
        fs::remove(beside, ec);
        makeOdd(Odd::Fifo, beside);
        Log::clear();
        auto store = openSqliteStore(path);
        EXPECT_EQ(store->getInt("HighScore"), 2748);
        EXPECT_EQ(store->notice(), "");
        // Unlike an odd entry at the settings path itself, one of these is no error: the value
        // survives and the store still works on the file.
        EXPECT_TRUE(errors().empty());
        EXPECT_FALSE(fs::is_fifo(beside));
    }
}

TEST_F(StoreTest, AnOddEntryThatCannotBeMovedIsRefusedAndTheRunGoesOn) {
    // The data folder is a link to itself: nothing in it can be looked at, made or moved.
    const fs::path loop = dir / "loop";
    // The relative target is resolved in the scratch folder, so the link points to itself and any
    // path through it fails to resolve.
    fs::create_directory_symlink("loop", loop);
    const std::string p = storePath(loop.string());
    auto store = openSqliteStore(p);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].rfind("store: cannot use " + p, 0), 0u) << errs[0];
    EXPECT_NE(errs[0].find("kept in memory"), std::string::npos) << errs[0];
    EXPECT_NE(store->notice(), "");
    store->setInt("HighScore", 2748);
    EXPECT_EQ(store->getInt("HighScore"), 2748);
    // The folder link is not the store's to move, so it must still be there afterwards.
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST_F(StoreTest, UnwritableFolderKeepsValuesInMemory) {
    // Tests run as root, so permissions cannot stop a write: use paths no one can create.
    writeFile(dir / "plain-file", "not a folder");
    // The first path has a regular file where a folder is needed, and the second lies in /proc,
    // where folders cannot be made. Both fail even for root.
    const std::vector<std::string> paths = {(dir / "plain-file" / "sub" / "settings.db").string(),
                                            "/proc/gp-store-test/settings.db"};
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        Log::clear();
        auto store = openSqliteStore(p);
        auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0].rfind("store: cannot use " + p, 0), 0u) << errs[0];
        EXPECT_NE(errs[0].find("kept in memory"), std::string::npos) << errs[0];

        store->setInt("terms", 1);
        store->setString("file", "b.txt");
        store->setInt("gone", 4);
        store->deleteKey("gone");
        EXPECT_EQ(store->getInt("terms"), 1);
        EXPECT_EQ(store->getString("file"), "b.txt");
        EXPECT_FALSE(store->hasKey("gone"));
        // Two entries are left, terms and file, since gone was deleted. The memory store has to
        // follow the same rules as the one on disk.
        EXPECT_EQ(store->entries().size(), 2u);
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("terms"));
        EXPECT_EQ(errors().size(), 1u);  // one line for the fault, not one per write
        EXPECT_FALSE(fs::exists(p));
    }
}

TEST_F(StoreTest, DataFolderFollowsTheXdgRules) {
    // Saves both variables when built and puts them back when destroyed, so the tests that run
    // later in this process see the old environment. An empty optional means the variable was not
    // set, and restoring it unsets it again.
    struct SavedEnv {
        std::optional<std::string> xdg, home;
        // Copies the text, because a later setenv may invalidate the pointer that getenv returned.
        static std::optional<std::string> get(const char* name) {
            const char* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        }
        static void put(const char* name, const std::optional<std::string>& v) {
            if (v)
                setenv(name, v->c_str(), 1);
            else
                unsetenv(name);
        }
        SavedEnv() : xdg(get("XDG_DATA_HOME")), home(get("HOME")) {}
        ~SavedEnv() {
            put("XDG_DATA_HOME", xdg);
            put("HOME", home);
        }
    } saved;

    const std::string home = (dir / "home").string();
    const std::string blocker = (dir / "blocker").string();
    // A plain file used as the data home: no folder can be made below it.
    writeFile(blocker, "x");
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
        bool created;
    };
    const std::vector<Case> cases = {
        {(dir / "xdg").string(), (dir / "xdg" / "gamepack").string(), true},
        {std::nullopt, home + "/.local/share/gamepack", true},
        {"relative/data", home + "/.local/share/gamepack", true},  // relative values are ignored
        {blocker, blocker + "/gamepack", false},
    };
    // The blocked case must still return the path it would have used and log one error. The
    // relative value gives the same folder as the unset one, which exists by then, so an existing
    // folder must be accepted quietly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        Log::clear();
        SavedEnv::put("XDG_DATA_HOME", c.xdg);
        SavedEnv::put("HOME", home);
        // This call makes the folder, so it has to come before the check that the folder is there.
        EXPECT_EQ(defaultDataDir(), c.expected);
        EXPECT_EQ(fs::is_directory(c.expected), c.created);
        EXPECT_EQ(errors().size(), c.created ? 0u : 1u);
    }
    EXPECT_EQ(storePath(home), home + "/settings.db");
}

}  // namespace
}  // namespace gp::test
