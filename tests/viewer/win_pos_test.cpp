#include "viewer/services/win_pos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/00_support/test_support.h"
#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

using testing::EnvGuard;
using testing::TempFolder;

// Equality compares the floats exactly, with no tolerance. That works because the tests use values
// a float holds exactly, such as 8000.5.
struct Bounds {
    float left, top, width, height;
    friend bool operator==(const Bounds &, const Bounds &) = default;
};

// The bounds a new StandInForm starts with. A test that finds one of these after a restore
// concludes that this bound was left alone.
constexpr Bounds kDesign{1416, 1428, 9348, 6624};
constexpr Bounds kScreen{-60, -60, 28920, 16320};  // what a maximised window reports
constexpr Bounds kIcon{-48000, -48000, 2400, 540}; // what a minimised window reports

// Behaves as a VB form: a maximised or minimised form reports other bounds
// than its normal ones, and refuses to be moved or sized.
class StandInForm : public IWinPosForm {
public:
    // The getters answer through Current(), so they depend on the state. Code that reads them
    // while state is 2 gets kScreen's numbers, not the place the user gave the window.
    float Left() const override { return Current().left; }
    float Top() const override { return Current().top; }
    float Width() const override { return Current().width; }
    float Height() const override { return Current().height; }
    // The setters write to the normal bounds whatever the state is; Set reports the failure when
    // the state is not 0.
    void SetLeft(float v) override { Set(normal.left, v, "Left"); }
    void SetTop(float v) override { Set(normal.top, v, "Top"); }
    void SetWidth(float v) override { Set(normal.width, v, "Width"); }
    void SetHeight(float v) override { Set(normal.height, v, "Height"); }
    int32_t WindowState() const override { return state; }
    // Takes a number outside 0 to 2 as well, so a restore that passed on a bad state would show up
    // in state and in log.
    void SetWindowState(int32_t s) override {
        state = s;
        log.push_back("WindowState=" + std::to_string(s));
    }

    Bounds normal = kDesign;
    int32_t state = 0;
    // One entry per setter call, in call order. Bounds are cut to whole numbers here, so 8000.5 is
    // logged as 8000; compare normal when fractions matter.
    std::vector<std::string> log;

private:
    const Bounds &Current() const { return state == 2 ? kScreen : state == 1 ? kIcon : normal; }
    // ADD_FAILURE does not stop the test: the value is still stored and logged, so the checks that
    // follow show what happened as well.
    void Set(float &field, float v, const char *name) {
        if (state != 0) ADD_FAILURE() << name << " set while the window is not normal";
        field = v;
        log.push_back(std::string(name) + "=" + std::to_string(static_cast<int>(v)));
    }
};

constexpr std::u16string_view kApp = u"Quill Map";
constexpr std::u16string_view kEntry = u"frmViewFunction";
constexpr std::u16string_view kPositionKey = u"ZRN\\Quill Map\\Form Position";
constexpr std::u16string_view kStateKey = u"ZRN\\Quill Map\\WindowState";

class WinPosTest : public ::testing::Test {
protected:
    std::filesystem::path StoreFile() const { return config_ / "quillmap" / "registry.ini"; }

    // Writes the store file directly, as a hand edit or an earlier version would.
    void Store(std::optional<std::string> position, std::optional<std::string> state) {
        // A value that is nullopt gets no line at all, which is different from a line with empty
        // text. With both nullopt the file is written empty.
        std::string text;
        if (position) text += "SOFTWARE\\ZRN\\Quill Map\\Form Position=" + *position + "\n";
        if (state) text += "SOFTWARE\\ZRN\\Quill Map\\WindowState=" + *state + "\n";
        config_.Write("quillmap/registry.ini", text);
    }

    std::optional<com::Text> Stored(std::u16string_view key) {
        // Opens the store anew on each call, so the answer is what the file holds now and not what
        // an earlier KeyStore had read. A store that cannot be opened gives nullopt.
        auto store = KeyStore::Open();
        return store ? store->QueryValue(key, 512) : std::nullopt;
    }

    // Must stay declared before xdg_, which is initialised from its path. Members are destroyed in
    // reverse, so the guard goes before the folder does.
    TempFolder config_;
    EnvGuard xdg_{"XDG_CONFIG_HOME", config_.path().string()};
    StandInForm form_;
};

TEST_F(WinPosTest, RestoresWhatIsStored) {
    struct Case {
        const char *what;
        std::optional<std::string> position, state;
        // What normal should hold afterwards. Where a case names a field of kDesign, that bound is
        // expected to stay untouched.
        Bounds bounds;
        // A new form is at 0 already, so 0 stands both for a stored 0 and for a state that was not
        // applied.
        int32_t windowState;
    };
    // Bounds are filled in the order Left, Top, Width, Height, and each piece stands for itself.
    // "12.5px abc 3e2 4" gives 12.5, 0, 300 and 4: text without a number counts as 0, whereas a
    // number too large skips its bound, and 0.00000e400 is still 0. For the length limit, 509
    // blanks plus "1 2" make 512 characters, and then the stored state 2 is not applied either;
    // 508 blanks make 511, and both values are.
    const Case cases[] = {
        {"nothing stored: design place", std::nullopt, std::nullopt, kDesign, 0},
        {"four numbers, maximised", "100 200 7000 5000", "2", {100, 200, 7000, 5000}, 2},
        {"minimised", "100 200 7000 5000", "1", {100, 200, 7000, 5000}, 1},
        {"two numbers set Left and Top only",
         "100 200",
         "0",
         {100, 200, kDesign.width, kDesign.height},
         0},
        {"a fifth number is ignored", "100 200 300 400 500", "0", {100, 200, 300, 400}, 0},
        {"two blanks between numbers",
         "100  200",
         "0",
         {100, 200, kDesign.width, kDesign.height},
         0},
        {"blanks around the text", "  -15 30  ", "0", {-15, 30, kDesign.width, kDesign.height}, 0},
        {"position without state", "100 200 300 400", std::nullopt, {100, 200, 300, 400}, 0},
        {"state without position: nothing", std::nullopt, "2", kDesign, 0},
        {"pieces read as far as they are numbers", "12.5px abc 3e2 4", "0", {12.5, 0, 300, 4}, 0},
        {"a state that is no whole number is left",
         "100 200 300 400",
         "max",
         {100, 200, 300, 400},
         0},
        {"a state out of range is left", "100 200 300 400", "7", {100, 200, 300, 400}, 0},
        {"a number too large for a single leaves that bound",
         "1e60 200",
         "0",
         {kDesign.left, 200, kDesign.width, kDesign.height},
         0},
        {"a number too large for a double leaves that bound as well",
         "1e999 " + std::string(400, '9') + " -1e999 0.00000e400",
         "0",
         {kDesign.left, kDesign.top, kDesign.width, 0},
         0},
        {"a number too small for a double is 0",
         "1e-999 0.0000000000000000000000000000000000000000000000000000000000000001e-300",
         "0",
         {0, 0, kDesign.width, kDesign.height},
         0},
        {"a value of 512 characters does not fit", std::string(509, ' ') + "1 2", "2", kDesign, 0},
        {"511 characters fit",
         std::string(508, ' ') + "1 2",
         "2",
         {1, 2, kDesign.width, kDesign.height},
         2},
    };
    for (const Case &c : cases) {
        // Clears what the case before stored. As Store is skipped when a case has neither value,
        // the first case runs with no file at all, not with an empty one.
        std::filesystem::remove_all(config_.path() / "quillmap");
        if (c.position || c.state) Store(c.position, c.state);
        // A new form for each case, since a bound that a restore leaves alone would otherwise
        // still show the value of the case before.
        StandInForm form;
        CWinPos().RestoreForm(form, kApp, kEntry);
        // Looks at the field and not at the getters, which would report kScreen or kIcon once the
        // state has been restored.
        EXPECT_EQ(form.normal, c.bounds) << c.what;
        EXPECT_EQ(form.state, c.windowState) << c.what;
    }
}

TEST_F(WinPosTest, BoundsComeBeforeTheState) {
    Store("100 200 300 400", "2");
    CWinPos().RestoreForm(form_, kApp, kEntry);
    // Comparing the whole log pins the order and also that each property is set once. With the
    // state first, the four bounds would be set on a maximised form, which refuses them.
    EXPECT_EQ(form_.log, (std::vector<std::string>{"Left=100", "Top=200", "Width=300", "Height=400",
                                                   "WindowState=2"}));
}

TEST_F(WinPosTest, SavesNormalBoundsAndStateAndReadsThemBack) {
    struct Case {
        const char *what;
        int32_t state;
    };
    const Case cases[] = {{"normal", 0}, {"maximised", 2}, {"minimised", 1}};
    for (const Case &c : cases) {
        StandInForm closing;
        // A negative number and a fraction, to see that sign and decimals get through the text.
        // 8000.5 is exact in a float, so the restored bounds can be compared with ==.
        closing.normal = {-120, 45, 8000.5f, 6000};
        closing.state = c.state;
        CWinPos().SaveForm(closing, kApp, kEntry);
        // The state stored is the one the form had on entry, though SaveForm has set the form to 0
        // by the time it returns.
        EXPECT_EQ(Stored(kStateKey), com::FromUtf8(std::to_string(c.state))) << c.what;
        // In states 1 and 2 the form reports kIcon or kScreen, so this text can come out only if
        // the state was set to 0 before the bounds were read.
        EXPECT_EQ(Stored(kPositionKey), u"-120 45 8000.5 6000") << c.what;
        EXPECT_EQ(closing.state, 0) << c.what; // bounds were read from the normal window

        // Starts at kDesign and state 0, so equality with the closing form can come only from the
        // store.
        StandInForm opening;
        CWinPos().RestoreForm(opening, kApp, kEntry);
        EXPECT_EQ(opening.normal, closing.normal) << c.what;
        EXPECT_EQ(opening.state, c.state) << c.what;
    }
}

TEST_F(WinPosTest, SavingKeepsOtherEntriesOfTheStore) {
    // A comment, another program's key and this program's state key in lower case, all with CRLF
    // line ends. The save has to keep the first two and replace the third.
    config_.Write("quillmap/registry.ini",
                  "; mine\r\nSOFTWARE\\ZRN\\Other App\\WindowState=1\r\nsoftware\\zrn\\quill "
                  "map\\windowstate=2\r\n");
    CWinPos().SaveForm(form_, kApp, kEntry);
    const std::string text = testing::ReadAll(StoreFile());
    EXPECT_NE(text.find("; mine"), std::string::npos);
    EXPECT_NE(text.find("SOFTWARE\\ZRN\\Other App\\WindowState=1"), std::string::npos);
    EXPECT_EQ(text.find("windowstate=2"), std::string::npos); // the same key, any case, replaced
    EXPECT_EQ(Stored(kStateKey), u"0");
    // Read through KeyStore as well as searched for in the text, so the kept line must still work
    // as an entry.
    EXPECT_EQ(Stored(u"ZRN\\Other App\\WindowState"), u"1");
    EXPECT_EQ(Stored(kPositionKey), u"1416 1428 9348 6624");
}

TEST_F(WinPosTest, StoreThatCannotBeOpenedSavesNothingQuietly) {
    // A file where the configuration folder should be.
    TempFolder other;
    // XDG_CONFIG_HOME will name a plain file, so no quillmap folder can be made below it, whatever
    // rights the test runs with.
    const auto blocker = other.Write("config", "a file");
    EnvGuard xdg("XDG_CONFIG_HOME", blocker.string());
    // Not 0, so that a save which began by setting the window to normal would be noticed.
    form_.state = 2;
    ASSERT_NO_THROW(CWinPos().SaveForm(form_, kApp, kEntry));
    EXPECT_EQ(form_.state, 2); // it returned before touching the window
    EXPECT_EQ(testing::ReadAll(blocker), "a file");

    StandInForm opening;
    ASSERT_NO_THROW(CWinPos().RestoreForm(opening, kApp, kEntry));
    EXPECT_EQ(opening.normal, kDesign);
    // An empty log is stricter than equal bounds: it also rules out setting a bound to the value
    // it already had.
    EXPECT_TRUE(opening.log.empty());
}

// Runs `work` in a child process, which ends at once when the work is done or
// when the work itself calls _exit (a program killed at that point).
void InChild(const std::function<void()> &work) {
    const pid_t pid = fork();
    // An ASSERT macro returns from the function it stands in, so it needs a void function, and
    // after a failure here the calling test still goes on.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child has its own copy of memory, so a gtest failure recorded in here never reaches
        // the parent. Work must report trouble through its exit code.
        work();
        // _exit and not a return: the child must not run on into the rest of the test, nor run the
        // destructors of the fixture it shares with the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> FolderEntries(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so they are sorted before a test
    // compares the list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(WinPosTest, StoreThatIsNoRegularFileIsNeitherReadNorReplaced) {
    std::filesystem::create_directories(config_.path() / "quillmap");
    const std::string fifo = StoreFile().string();
    // Opening a FIFO to read normally waits until someone opens it to write. Here nobody does, so
    // code that simply opened the store would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Restoring and saving come back at once, the window left at its design place.
    auto restore = std::async(std::launch::async, [] {
        StandInForm opening;
        CWinPos().RestoreForm(opening, kApp, kEntry);
        return opening.normal;
    });
    // The limit only turns a hang into a failure. The blocked call must still be released
    // afterwards, because both get() and the destructor of a future from std::async wait for the
    // task. Opening the write end lets a waiting reader go on, and O_NONBLOCK keeps that open from
    // waiting itself.
    if (restore.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "restoring waits on the FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)); // lets it go
    }
    EXPECT_EQ(restore.get(), kDesign);
    auto save = std::async(std::launch::async, [this] { CWinPos().SaveForm(form_, kApp, kEntry); });
    if (save.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "saving waits on the FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    // Waits until the save is over, so the check of the file below cannot run ahead of it.
    save.get();
    struct stat st {};
    // lstat looks at the entry itself, so a link put in the FIFO's place would not pass for it.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)); // not replaced by a file

    // A folder in the store's place: nothing read, nothing saved.
    std::filesystem::remove(StoreFile());
    // The inner folder makes the one in the store's place non-empty, and finding it at the end
    // shows that nothing was swapped in.
    std::filesystem::create_directories(StoreFile() / "inside");
    StandInForm opening;
    CWinPos().RestoreForm(opening, kApp, kEntry);
    EXPECT_EQ(opening.normal, kDesign);
    CWinPos().SaveForm(form_, kApp, kEntry);
    EXPECT_TRUE(std::filesystem::is_directory(StoreFile() / "inside"));
}

TEST_F(WinPosTest, TwoProgramsSavingAtOnceKeepEachOthersValues) {
    config_.Write("quillmap/registry.ini", "; kept\nSOFTWARE\\ZRN\\Third\\WindowState=1\n");
    constexpr int kSaves = 80;
    // Returns a closure that holds only the pointer to the name. That is enough as both names are
    // string literals, which outlive it.
    auto writer = [](const char *app) {
        return [app] {
            const com::Text base = u"ZRN\\" + com::FromUtf8(app) + u"\\";
            for (int i = 0; i < kSaves; ++i) {
                // Opened again in every round, so each save has to take in what the other process
                // has written since and not write back an old picture of the file.
                auto store = KeyStore::OpenOrCreate();
                const com::Text n = com::FromUtf8(std::to_string(i));
                // Exit code 1 carries the failure to the parent, which checks both children for 0.
                if (!store || !store->SetValues({{base + u"A", n}, {base + u"B", n}})) _exit(1);
            }
        };
    };
    // Forked by hand because InChild waits for its child to end, and the two writers have to run
    // at the same time.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        writer("First")();
        _exit(0);
    }
    // InChild waits for its own pid only, so the first child's status is still there to collect
    // below.
    InChild(writer("Second"));
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string last = std::to_string(kSaves - 1);
    for (std::u16string_view key :
         {u"ZRN\\First\\A", u"ZRN\\First\\B", u"ZRN\\Second\\A", u"ZRN\\Second\\B"})
        EXPECT_EQ(Stored(key), com::FromUtf8(last)) << com::ToUtf8(key);
    EXPECT_EQ(Stored(u"ZRN\\Third\\WindowState"), u"1");
    const std::string text = testing::ReadAll(StoreFile());
    EXPECT_EQ(text.find("; kept\n"), 0u);
    // Six lines: the comment, Third's state, and A and B for each of First and Second.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6); // no line twice, none lost
    // Only the lock file remains beside the store, so none of the 160 saves left a temporary file
    // behind.
    EXPECT_EQ(FolderEntries(config_.path() / "quillmap"),
              (std::vector<std::string>{"registry.ini", "registry.ini.lock"}));
}

TEST_F(WinPosTest, SaveCutShortKeepsTheStoreAsItWas) {
    Store("100 200 300 400", "0");
    const std::string before = testing::ReadAll(StoreFile());
    // Killed after the state is read, while the normal bounds are being taken.
    class KilledForm : public StandInForm {
    public:
        // Ends the process from inside SaveForm. Code 0 is what InChild accepts, so the proof lies
        // in the file compared afterwards.
        float Height() const override { _exit(0); }
    };
    InChild([] {
        KilledForm closing;
        // Differs from the stored state 0, so a save that had got as far as the file would change
        // its text.
        closing.state = 2;
        CWinPos().SaveForm(closing, kApp, kEntry);
    });
    EXPECT_EQ(testing::ReadAll(StoreFile()), before);

    // A temporary file left by a save killed before its rename goes at the next save.
    config_.Write("quillmap/registry.ini.new-a1B2c3", "SOFTWARE\\ZRN\\Quill");
    CWinPos().SaveForm(form_, kApp, kEntry);
    // The leftover temporary file is gone, while the lock file stays after a save.
    EXPECT_EQ(FolderEntries(config_.path() / "quillmap"),
              (std::vector<std::string>{"registry.ini", "registry.ini.lock"}));
    EXPECT_EQ(Stored(kPositionKey), u"1416 1428 9348 6624");
}

TEST_F(WinPosTest, NoHomeAtAllSavesNothing) {
    EnvGuard xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvGuard home("HOME", std::nullopt);
    // With neither variable set there is no folder to build a path from, and an empty path says
    // so.
    EXPECT_TRUE(KeyStore::FilePath().empty());
    ASSERT_NO_THROW(CWinPos().SaveForm(form_, kApp, kEntry));
}

TEST_F(WinPosTest, StoreFileFollowsXdgConfigHome) {
    EXPECT_EQ(KeyStore::FilePath(), StoreFile().string());
    {
        // A relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config under
        // HOME. The inner guards cover the fixture's own for this block only.
        EnvGuard xdg("XDG_CONFIG_HOME", std::string("relative/ignored"));
        EnvGuard home("HOME", std::string("/home/someone"));
        EXPECT_EQ(KeyStore::FilePath(), "/home/someone/.config/quillmap/registry.ini");
    }
}

} // namespace
} // namespace qm::viewer
