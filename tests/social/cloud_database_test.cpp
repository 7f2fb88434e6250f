// The local cloud database: paths and keys, one-off and continuous reads, the query by child,
// failures, and the file that keeps it between runs.
#include <filesystem>

#include "SocialTestSupport.h"

namespace {

// The tests drive CloudDatabase through references: child() builds a path, setValue changes the
// tree at once, and completions, one-off reads and observers are heard after the main queue is
// drained. valueAt looks straight into the tree and needs no drain. Most tests make their own
// database on a file in the scratch folder, while the permission test uses the shared one. Writes
// through serviceReference() work with no player signed in; those through reference() are held to
// the player's own record.
class CloudDatabaseTest : public SocialTest {
protected:
    // The path stays the same within a test, so a second CloudDatabase opened on it reads what the
    // first one stored.
    std::string file() const { return (dir_ / "db.json").string(); }
};

}  // namespace

TEST_F(CloudDatabaseTest, WritesReadsAndRemovalsByPath) {
    auto database = std::make_shared<CloudDatabase>(file());
    const DatabaseReference users = database->serviceReference().child("users");
    // Starts out holding an error, so a completion that has not run can be told from one that
    // reports success by passing an empty value.
    std::optional<DatabaseError> writeResult = DatabaseError{"not called"};
    users.child("u1").child("data").child("beststamp_classic").setValue(12, [&](const auto& e) { writeResult = e; });
    users.child("u1").child("fb_id").setValue("100");
    EXPECT_TRUE(writeResult) << "completions wait for the main queue";
    drainAll();
    EXPECT_FALSE(writeResult);

    std::optional<DataSnapshot> read;
    users.child("u1").observeSingleEvent([&](const DataSnapshot& s) { read = s; });
    drainAll();
    ASSERT_TRUE(read && read->exists());
    EXPECT_EQ(read->key, "u1");
    EXPECT_EQ(read->value.asDictionary()->dictionary("data")->get("beststamp_classic"), Value(12));

    // Removing the last child removes the parents it leaves empty.
    users.child("u1").child("data").child("beststamp_classic").setValue(Value());
    // "data" held just the one score and goes with it, but u1 stays because it still has fb_id.
    // Removing that as well empties u1 and then users.
    EXPECT_TRUE(database->valueAt({"users", "u1", "data"}).isNull());
    EXPECT_EQ(database->valueAt({"users", "u1", "fb_id"}), Value("100"));
    users.child("u1").child("fb_id").setValue(Value());
    EXPECT_TRUE(database->valueAt({"users"}).isNull());

    // A leaf in the way of a deeper write becomes a branch.
    users.child("u2").setValue("leaf");
    // The text "leaf" is replaced by a map, so the old value is lost.
    users.child("u2").child("fb_id").setValue("200");
    EXPECT_EQ(database->valueAt({"users", "u2", "fb_id"}), Value("200"));
}

TEST_F(CloudDatabaseTest, KeysThatCouldReachOtherRecordsAreRefused) {
    auto database = std::make_shared<CloudDatabase>(file());
    const DatabaseReference users = database->serviceReference().child("users");
    // Gives "../victim" a real record to hit, should a key ever be treated as a path.
    users.child("victim").child("fb_id").setValue("1");
    for (const char* bad : {"", "..", "a/b", "../victim", "a.b", "a#", "$x", "[0]", "x]", "tab\there"}) {
        SCOPED_TRACE(bad);
        // One bad key spoils the whole reference; adding the valid key "fb_id" after it does not
        // make it valid again.
        const DatabaseReference r = users.child(bad).child("fb_id");
        EXPECT_FALSE(r.isValid());
        std::optional<DatabaseError> writeError;
        r.setValue("evil", [&](const auto& e) { writeError = e; });
        std::optional<DatabaseError> readError;
        bool read = false;
        r.observeSingleEvent([&](const DataSnapshot&) { read = true; }, [&](const DatabaseError& e) { readError = e; });
        // A handle of 0 means that no observer was registered.
        EXPECT_EQ(r.observe([](const DataSnapshot&) {}), 0u);
        drainAll();
        EXPECT_TRUE(writeError);
        EXPECT_TRUE(readError);
        EXPECT_FALSE(read);
    }
    EXPECT_TRUE(CloudDatabase::isValidKey("uid-100_x"));
    // The limit counts bytes, and one byte over it is enough to be refused.
    EXPECT_FALSE(CloudDatabase::isValidKey(std::string(CloudDatabase::kMaxKeyBytes + 1, 'k')));
    EXPECT_EQ(database->valueAt({"users"}).asDictionary()->size(), 1u) << "only the victim's record";
    EXPECT_EQ(database->valueAt({"users", "victim", "fb_id"}), Value("1"));
}

// The players' rule: a write goes through only at or below the signed-in player's own record.
TEST_F(CloudDatabaseTest, OnlyTheSignedInPlayersOwnRecordCanBeWritten) {
    // Written through serviceReference() with nobody signed in. This record is the bystander
    // checked at the end of each pass.
    db().serviceReference().child("users").child("u2").child("fb_id").setValue("200");  // another player
    signInToCloud("u1");
    const Value record = [] { auto d = Dictionary::make(); d->set("fb_id", "100"); return Value(d); }();

    struct Case {
        const char* what;
        std::vector<std::string> path;
        Value value;
        bool signedIn;
        bool accepted;
    };
    // The order matters, because the cases share one tree and one sign-in. The second case
    // replaces u1 as a whole, so the score from the first is gone and fb_id is "100". The
    // signed-out case must stay last, since nothing in the loop signs the player in again. "u1x"
    // shows that keys are compared whole: as text, "/users/u1x" does begin with "/users/u1".
    const Case cases[] = {
        {"own score", {"users", "u1", "data", "beststamp_classic"}, Value(7), true, true},
        {"own record as a whole", {"users", "u1"}, record, true, true},
        {"another player's record", {"users", "u2", "fb_id"}, Value("evil"), true, false},
        {"a key that starts like the own", {"users", "u1x"}, record, true, false},
        {"every record at once", {"users"}, Value(), true, false},
        {"the root", {}, Value(), true, false},
        {"outside the records", {"u1", "fb_id"}, Value("100"), true, false},
        {"own record, signed out", {"users", "u1", "fb_id"}, Value("200"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.signedIn) CloudAuth::signOut();
        // reference() and not serviceReference(), which would pass the refused cases by.
        DatabaseReference r = db().reference();
        // Used just for the expected console line, such as "/users/u2/fb_id". It stays empty for
        // the root, which the console shows as "/".
        std::string path;
        for (const auto& key : c.path) {
            r = r.child(key);
            path += "/" + key;
        }
        const Value before = db().valueAt(c.path);
        // Cleared after any sign-out and right before the write, so the lines counted below belong
        // to this write.
        Console::clear();
        // The outer optional tells whether the completion ran, the inner one whether it brought an
        // error. A single optional could not tell success from no answer.
        std::optional<std::optional<DatabaseError>> result;
        r.setValue(c.value, [&](const auto& e) { result = e; });
        drainAll();
        ASSERT_TRUE(result) << "the completion is answered either way";
        if (c.accepted) {
            EXPECT_FALSE(*result);
            EXPECT_EQ(db().valueAt(c.path), c.value);
            EXPECT_EQ(consoleLinesContaining("refused"), 0);
        } else {
            ASSERT_TRUE(*result);
            EXPECT_EQ((*result)->description, CloudDatabase::kPermissionDenied);
            EXPECT_EQ(db().valueAt(c.path), before);
            EXPECT_EQ(consoleLinesContaining("cloud database: refused a write to " + (path.empty() ? "/" : path)), 1);
            EXPECT_EQ(Console::lines().size(), 1u) << "one line";
        }
        // Checked on each pass because removing "users" or the root would take this record along
        // without naming it.
        EXPECT_EQ(db().valueAt({"users", "u2", "fb_id"}), Value("200"));
    }
}

TEST_F(CloudDatabaseTest, ObserversHearTheValueThenEachChange) {
    auto database = std::make_shared<CloudDatabase>(file());
    const DatabaseReference record = database->serviceReference().child("users").child("u1");
    std::vector<Value> heard;
    const auto handle = record.observe([&](const DataSnapshot& s) { heard.push_back(s.value); });
    drainAll();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].isNull()) << "a missing record is heard as not existing";

    // Both writes come before a single drain, so the list grows from one entry to two, and the
    // value heard already holds the later fb_id.
    record.child("data").child("beststamp_classic").setValue(3);
    record.child("fb_id").setValue("100");  // same frame: one event with both
    database->serviceReference().child("users").child("u2").setValue("elsewhere");  // not this record
    drainAll();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].asDictionary()->get("fb_id"), Value("100"));

    record.child("fb_id").setValue("100");  // rewritten as it was: no event
    drainAll();
    EXPECT_EQ(heard.size(), 2u);

    // The observer sits on u1, yet removing users changes the value at its path from a map to
    // nothing, so it is told.
    database->serviceReference().child("users").setValue(Value());  // a write above the record
    drainAll();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(heard[2].isNull());

    record.removeObserver(handle);
    record.child("fb_id").setValue("again");
    drainAll();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(database->observerCount(), 0u);
}

TEST_F(CloudDatabaseTest, QueryByChildKeepsTheMatchingRecords) {
    auto database = std::make_shared<CloudDatabase>(file());
    const DatabaseReference users = database->serviceReference().child("users");
    users.child("a").child("fb_id").setValue("7");
    users.child("b").child("fb_id").setValue("8");
    users.child("c").child("fb_id").setValue(7);  // a number is not the text "7"
    // This record has no children to compare; the query passes over it and still answers.
    users.child("d").setValue("no map");
    struct Case {
        Value wanted;
        std::vector<std::string> keys;
    };
    // "9" matches nothing, which is still an answer: the snapshot arrives and exists() is false.
    for (const Case& c : {Case{Value("7"), {"a"}}, Case{Value("8"), {"b"}}, Case{Value(7), {"c"}}, Case{Value("9"), {}}}) {
        std::optional<DataSnapshot> got;
        users.queryOrderedByChild("fb_id").queryEqualTo(c.wanted).observeSingleEvent([&](const DataSnapshot& s) { got = s; });
        drainAll();
        ASSERT_TRUE(got);
        std::vector<std::string> keys;
        // The result need not be a map when nothing matched; keys then stays empty, as that case
        // expects.
        if (auto d = got->value.asDictionary())
            for (const auto& [k, v] : d->entries()) keys.push_back(k);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(got->exists(), !c.keys.empty());
    }
}

TEST_F(CloudDatabaseTest, FailuresReachEveryCompletionAndChangeNothing) {
    auto database = std::make_shared<CloudDatabase>(file());
    const DatabaseReference record = database->serviceReference().child("users").child("u1");
    record.child("fb_id").setValue("100");
    drainAll();
    database->setFailure("Permission denied");
    std::vector<std::string> errors;
    auto note = [&](const DatabaseError& e) { errors.push_back(e.description); };
    // Success is noted as "ok", so a write that slipped through would spoil the list of errors
    // compared below.
    record.child("fb_id").setValue("200", [&](const auto& e) { errors.push_back(e ? e->description : "ok"); });
    record.observeSingleEvent([&](const DataSnapshot&) { errors.push_back("read"); }, note);
    database->serviceReference().child("users").queryOrderedByChild("fb_id").queryEqualTo("100").observeSingleEvent(
        [&](const DataSnapshot&) { errors.push_back("query"); }, note);
    EXPECT_EQ(record.observe([&](const DataSnapshot&) { errors.push_back("event"); }, note), 0u);
    drainAll();
    // Four calls give four errors: the write, the read, the query and the observer. The exact
    // match also rules out a value handler having run.
    EXPECT_EQ(errors, std::vector<std::string>(4, "Permission denied"));
    // valueAt still answers while the failure is set, so the unchanged record can be seen.
    EXPECT_EQ(database->valueAt({"users", "u1", "fb_id"}), Value("100"));

    database->setFailure(std::nullopt);
    record.child("fb_id").setValue("200");
    EXPECT_EQ(database->valueAt({"users", "u1", "fb_id"}), Value("200"));
}

TEST_F(CloudDatabaseTest, TheFileKeepsTheTreeAndADamagedOneIsSetAside) {
    {
        // The inner scope lets go of the first database, and a separate object then reads the 41
        // back from the file.
        auto database = std::make_shared<CloudDatabase>(file());
        database->serviceReference().child("users").child("u1").child("data").child("beststamp_relax").setValue(41);
    }
    drainAll();
    EXPECT_EQ(CloudDatabase(file()).valueAt({"users", "u1", "data", "beststamp_relax"}), Value(41)) << "a new run reads it back";

    // The samples are broken JSON, valid JSON whose top level is a list and not a map, and lists
    // nested 600 deep with their brackets balanced.
    for (const std::string& damaged : std::vector<std::string>{"{\"users\": [unclosed", "[1, 2]", std::string(600, '[') + std::string(600, ']')}) {
        writeFile(file(), damaged);
        Console::clear();
        auto database = std::make_shared<CloudDatabase>(file());
        EXPECT_TRUE(database->valueAt({}).isNull());
        EXPECT_EQ(consoleLinesContaining("was damaged"), 1);
        // The damaged bytes are kept unchanged under the added ".bad" ending, and a later damaged
        // file replaces the earlier copy.
        EXPECT_EQ(readFile(file() + ".bad"), damaged);
        EXPECT_FALSE(std::filesystem::exists(file()));
        database->serviceReference().child("k").setValue(1);  // and it goes on working
        // No drain comes between the write and this read, so setValue must have stored the file by
        // the time it returns.
        EXPECT_EQ(CloudDatabase(file()).valueAt({"k"}), Value(1));
    }

    // The shared database lives in the data folder and is read again after a reset.
    db().serviceReference().child("shared").setValue(true);
    // Drops the shared instance, so the next db() has to load its tree from the data folder.
    CloudDatabase::resetDefault();
    EXPECT_EQ(db().valueAt({"shared"}), Value(true));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Paths::dataDir()) / CloudDatabase::kFileName));
}
