// matchrun: plays a match headless on the default data from a seed and an
// input script, and writes one CSV row per frame. A developer tool: the
// match's end-to-end tests read its rows, and the same seed and script give
// the same file byte for byte.
#include <unistd.h>

#include <sys/stat.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/engine.h"
#include "matchrun/run.h"
#include "platform/inputscript.h"
#include "simulation/simulation.h"

namespace {

// Goes to standard output for --help, with exit code 0, and to standard error behind the message
// of a refused command line.
const char* kUsage =
    "usage: matchrun [--seed N] [--frames N] [--script FILE] [--csv FILE] [--random]\n"
    "                [--shots N DIR] [--wav FILE] [--teams A B] [--replay]\n"
    "                [--rec-save FILE] [--rec-load FILE] [--draws-off [--golden-goal]]\n"
    "                [--shootout] [--limbs FILE] [--help]\n"
    "       matchrun --seeds A-B [--summary FILE]\n"
    "  --seed N      seed of the game's random generator (default 1)\n"
    "  --frames N    frames to play (default: until the match ends, at most 30000)\n"
    "  --script FILE input script of the virtual devices, one event per line\n"
    "  --csv FILE    where the rows go (default: standard output)\n"
    "  --random      six pads play slots 0, 4, 1, 5, 2, 6 with input drawn\n"
    "                from the seed (instead of a script)\n"
    "  --shots N DIR draws every N-th frame from high above the halfway line and\n"
    "                writes it into the folder DIR as frameNNNNNN.ppm\n"
    "  --wav FILE    write the mixed sound of the match to this wave file\n"
    "  --limbs FILE  write, per frame, each body whose limbs the ball touches:\n"
    "                how deep the deepest limb lies in the ball and how fast\n"
    "                its nearest point moved (matchrun's own look at the limbs)\n"
    "  --seeds A-B   plays the seeds A to B (at most 10000), the computer on both\n"
    "                sides, and prints a row of figures per match and their means;\n"
    "                thrbdy counts the loose ball's passages into a body that the\n"
    "                game's body test did not serve, by a check of matchrun's own:\n"
    "                the ball moving into a limb or a moving limb arriving on the\n"
    "                ball; thrgol the goals after one through the conceding side;\n"
    "                each match's statistics go to standard error\n"
    "  --summary FILE  writes that table to FILE instead\n"
    "  --teams A B   play the line-ups of teams A and B (0-34) of the databases\n"
    "  --replay      after the last frame, play back the recorded last 300\n"
    "                frames; --shots goes on into the folder as replayNNNNNN.ppm,\n"
    "                replay frame N showing the N-th oldest recorded frame\n"
    "  --rec-save FILE  write the recorded frames to this file after the match\n"
    "  --rec-load FILE  play back the frames saved in this file instead of a\n"
    "                match (the CSV gets its header only)\n"
    "  --draws-off   a match level at full time goes on to extra time, then\n"
    "                to penalties (the options' \"level score ends match\" off)\n"
    "  --golden-goal the first goal of extra time ends the match; it needs\n"
    "                --draws-off (without it a level match ends at full time and\n"
    "                there is no extra time), and alone it is refused\n"
    "  --shootout    the match is a penalty shoot-out from the start, as the\n"
    "                game's PENALTY mode plays it\n"
    "The data tree is the registry's \"Path\"; without one the default data is\n"
    "written to a temporary folder first. Without --script or --random the\n"
    "computer plays both teams. Joysticks and gamepads of the script play slots\n"
    "0, 4, 1, 5, 2, 6 in channel order; without any, the keyboard plays slot 0.\n"
    "Frames last 20 ms.\n";

// Reads a whole decimal number within min to max, both included. *out is written on success alone,
// so a caller's default survives a refusal. A null or empty text is refused, which lets main pass
// the value of an option that stands last without testing it first.
bool ParseCount(const char* text, long min, long max, long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // end must have reached the terminating zero: "12x" stops at the x, and "abc" leaves end at
    // the start, so both fail here. Leading blanks and a plus sign pass, as strtol skips them.
    if (errno != 0 || *end != 0 || v < min || v > max) return false;
    *out = v;
    return true;
}

// "A-B": two seeds, A not above B, at most 10000 of them.
bool ParseSeeds(const char* text, uint32_t* first, uint32_t* last) {
    // The range is the last thing on the line when the value is missing, and a std::string must
    // not be built from null.
    if (!text) return false;
    const std::string t = text;
    // The split is at the first dash, so negative seeds cannot slip in: "-5-9" leaves an empty
    // first half, and "1--5" a second half of -5, below the minimum.
    const size_t dash = t.find('-');
    if (dash == std::string::npos) return false;
    long a = 0, b = 0;
    // Both ends count, so the difference must stay below 10000: "1-10000" differs by 9999 and
    // passes, "0-10000" by 10000 and is refused. a > b is tested first, and both outputs stay
    // untouched on a refusal.
    if (!ParseCount(t.substr(0, dash).c_str(), 0, UINT32_MAX, &a) ||
        !ParseCount(t.substr(dash + 1).c_str(), 0, UINT32_MAX, &b) || a > b || b - a >= 10000)
        return false;
    *first = uint32_t(a);
    *last = uint32_t(b);
    return true;
}

// Returns the exit code for a refused command line, so that main can report and leave in one
// statement.
int Usage(const std::string& error) {
    std::cerr << "matchrun: " << error << "\n" << kUsage;
    return 2;
}

}  // namespace

// Reads the options in one pass, then checks which of them go together, as they may come in any
// order. After that it either plays a range of seeds through MatchRunSeeds or a single run through
// MatchRun, and hands on their exit code.
int main(int argc, char** argv) {
    // The runner links the simulation and the layers below it alone: the
    // engine's and the simulation's hooks are all it has to register (the
    // game's programs register every layer's through GameRegisterHooks).
    EngineRegister();
    SimulationRegister();
    MatchRunOptions opt;
    bool scriptGiven = false;
    // seedGiven is kept apart from the number: "--seed 1" names the default, so the value alone
    // would not tell that the option was there.
    bool seedsGiven = false, otherGiven = false, seedGiven = false;
    uint32_t seedsFirst = 0, seedsLast = 0;
    std::string summaryPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Null when the option stands last. Whatever follows is taken as the value, even another
        // option's name: "--csv --random" writes to a file called --random. A branch that uses the
        // value must step i past it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--seed") {
            if (!ParseCount(value, 0, UINT32_MAX, &n)) return Usage("--seed wants a number 0-4294967295");
            opt.seed = uint32_t(n);
            seedGiven = true;
            ++i;
        } else if (a == "--frames") {
            // 0 is refused because it stands for "until the match ends" in opt.frames, and the
            // upper limit fits an int32_t.
            if (!ParseCount(value, 1, 100000000, &n)) return Usage("--frames wants a number from 1");
            opt.frames = int32_t(n);
            ++i;
        } else if (a == "--script") {
            if (!value) return Usage("--script wants a file");
            std::string why;
            // The file is only read here; MatchRun parses its text before it sets anything up.
            if (!PlatInputScriptRead(value, opt.script, why)) return Usage(why);
            scriptGiven = true;
            ++i;
        } else if (a == "--csv") {
            if (!value) return Usage("--csv wants a file");
            opt.csvPath = value;
            ++i;
        } else if (a == "--seeds") {
            if (!ParseSeeds(value, &seedsFirst, &seedsLast))
                return Usage("--seeds wants a range A-B of at most 10000 seeds, A not above B");
            seedsGiven = true;
            ++i;
        } else if (a == "--summary") {
            if (!value) return Usage("--summary wants a file");
            summaryPath = value;
            ++i;
        } else if (a == "--random") {
            opt.randomInput = true;
        } else if (a == "--shots") {
            // Two values are needed, so i + 2 must still be inside argv: "matchrun --shots 50 out"
            // has argc 4 and i 1, and 3 is below 4.
            if (!ParseCount(value, 1, 100000000, &n) || i + 2 >= argc)
                return Usage("--shots wants a number from 1 and a folder");
            opt.shotEvery = int32_t(n);
            opt.shotDir = argv[i + 2];
            i += 2;
        } else if (a == "--teams") {
            long b = 0;
            // The bounds test comes before argv[i + 2] is read. Both teams are set together or not
            // at all, which matters because later code looks at teams[0] alone to tell whether a
            // line-up was chosen.
            if (!ParseCount(value, 0, 34, &n) || i + 2 >= argc || !ParseCount(argv[i + 2], 0, 34, &b))
                return Usage("--teams wants two team numbers 0-34");
            opt.teams[0] = int32_t(n);
            opt.teams[1] = int32_t(b);
            i += 2;
        } else if (a == "--replay") {
            opt.replay = true;
        } else if (a == "--rec-save" || a == "--rec-load") {
            // One branch serves both options, so the message takes the name from a.
            if (!value) return Usage(a + " wants a file");
            (a == "--rec-save" ? opt.recSave : opt.recLoad) = value;
            ++i;
        } else if (a == "--draws-off") {
            opt.drawsOff = true;
        } else if (a == "--golden-goal") {
            opt.goldenGoal = true;
        } else if (a == "--shootout") {
            opt.shootout = true;
        } else if (a == "--limbs") {
            if (!value) return Usage("--limbs wants a file");
            opt.limbsPath = value;
            ++i;
        } else if (a == "--wav") {
            if (!value) return Usage("--wav wants a file");
            opt.wavPath = value;
            ++i;
        } else {
            return Usage("unknown option " + a);
        }
    }
    // With random input MatchRun parses the pads' own device list in place of opt.script, so a
    // script given beside it would be ignored.
    if (opt.randomInput && scriptGiven) return Usage("--random and --script exclude each other");
    // A level match ends at full time unless draws are off: the golden goal
    // alone would never be played.
    if (opt.goldenGoal && !opt.drawsOff) return Usage("--golden-goal goes with --draws-off");
    // Every option of a single run has to appear here. MatchRunSeeds receives just the range and
    // the streams, so an option left out of this test would be dropped without a word.
    otherGiven = scriptGiven || opt.teams[0] >= 0 || opt.randomInput || opt.frames != 0 || !opt.csvPath.empty() ||
                 opt.shotEvery != 0 || !opt.wavPath.empty() || !opt.limbsPath.empty() || seedGiven || opt.replay ||
                 !opt.recSave.empty() || !opt.recLoad.empty() || opt.drawsOff || opt.goldenGoal || opt.shootout;
    if (!summaryPath.empty() && !seedsGiven) return Usage("--summary goes with --seeds");
    if (seedsGiven) {
        if (otherGiven) return Usage("--seeds plays whole computer matches and takes only --summary");
        std::ofstream summary;
        // Opened before the first match, so that a path that cannot be written ends the run at
        // once and not after thousands of matches. Left unopened, the stream sends the table to
        // standard output.
        if (!summaryPath.empty()) {
            summary.open(summaryPath, std::ios::binary | std::ios::trunc);
            if (!summary) return Usage("cannot write " + summaryPath);
        }
        std::string error;
        int rc = MatchRunSeeds(seedsFirst, seedsLast, summary.is_open() ? summary : std::cout, std::cerr, error);
        if (rc == 0 && summary.is_open()) {
            // Closing flushes what is still buffered, so a full disk may show only now. This is
            // done after a successful run alone, which keeps an earlier error's text.
            summary.close();
            if (!summary) rc = 1, error = "cannot write " + summaryPath;
        }
        if (rc != 0) std::cerr << "matchrun: " << error << "\n";
        return rc;
    }
    // Without a script or random input the computer plays both teams.
    if (!scriptGiven && !opt.randomInput) opt.script = kMatchRunNoDevices;
    std::string error;
    // The error text is filled in wherever the code is not 0; the rows may be on standard output,
    // so the message goes to standard error.
    const int rc = MatchRun(opt, error);
    if (rc != 0) std::cerr << "matchrun: " << error << "\n";
    return rc;
}
