// comprun: plays a whole competition headless from a team choice and a seed
// through the competition's own screens, answers the matches humans would
// play from a results list, and writes its fixtures, table, scorers and a log
// of events as CSVs. A developer tool: the same options give the same files
// byte for byte.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "comprun/comprun.h"
#include "platform/platfile.h"

namespace {

// Printed to stdout by --help, which ends with 0, and to stderr by Usage below the reason for a
// refusal. The text is not built from the option loop in main, so an option, range or default
// changed there has to be changed here by hand.
const char* kUsage =
    "usage: comprun [--kind league|cup|worldcup] [--size N] [--teams T:PLY,T:CPU,...]\n"
    "               [--seed N] [--results FILE | --match engine[:SCRIPT]] [--csv DIR]\n"
    "               [--save-when WHEN --save FILE] [--load FILE] [--reseed N]\n"
    "               [--shots DIR] [--help]\n"
    "  --kind K       the competition: league (default), cup (the cup tour) or\n"
    "                 worldcup\n"
    "  --size N       teams taking part: a league an even 4-20 (default 20), a\n"
    "                 cup tour 4, 8, 16 or 32 (default 32), a world cup 32\n"
    "  --teams LIST   teams chosen, in order, and who plays each (PLY a human,\n"
    "                 CPU the computer); the rest are drawn at random\n"
    "  --seed N       seed of the game's random generator (default 1)\n"
    "  --results FILE the matches humans play: \"ROUND HOME AWAY H-A [quit]\n"
    "                 [PLACE=GOALS ...]\" per line, teams by number, places 0-5\n"
    "                 home and 6-11 away; unlisted: home wins 1-0, place 0 scores.\n"
    "                 ROUND: the league's round; the cup tour's stage (4 last 32\n"
    "                 ... 0 final); the world cup's group round 1-3, then 4 last\n"
    "                 16 ... 7 final; * any round. A knock-out match cannot end\n"
    "                 level: such a line is refused unless it says quit; so is\n"
    "                 a second line for one round and teams, and scorers with\n"
    "                 more goals than their side\n"
    "  --match engine[:SCRIPT]  play the humans' matches on the pitch through\n"
    "                 matchrun's loop, the pads driven by the input script;\n"
    "                 without one the computer plays every side (not with\n"
    "                 --results)\n"
    "  --csv DIR      write fixtures.csv, standings.csv (league, world cup),\n"
    "                 scorers.csv and events.csv into DIR (made when missing);\n"
    "                 a row whose teams are not decided yet has none\n"
    "  --save-when W --save FILE  write the record's image to FILE the first\n"
    "                 time the main page shows W (pending: a human match waits;\n"
    "                 advance: a round or stage is over; league also round:N:\n"
    "                 round N is over, N as in round:3; world cup also group:\n"
    "                 24 group results in, groupdone: the 48th is in), then\n"
    "                 reseed the generator with --reseed. Both or neither;\n"
    "                 FILE's folder must exist. A point the run cannot reach\n"
    "                 (pending with no human team, a round a loaded league has\n"
    "                 played) is refused before the run\n"
    "  --load FILE    start from such an image (checked as a load checks it),\n"
    "                 the generator reseeded with --reseed (default 1)\n"
    "  --shots DIR    league: open the standings and scorers pages at the first\n"
    "                 table, and write the first picture of each page (select,\n"
    "                 table, standings, scorers, end) into DIR (made when\n"
    "                 missing)\n"
    "The run starts from the player's option.dat and PlayerUse.dat in the\n"
    "working folder: it plays with those options (a loaded record with its\n"
    "own), and a reward adds its unlocks and stars to them, the player's\n"
    "settings kept; when either file is kept as it is, neither is written.\n"
    "A league is played on its pages from the team selection on, a pointer\n"
    "clicking their controls, to the bonus screen of a human winner or the main\n"
    "menu.\n";

// Gives main its exit code 2, the code CompRun also uses for bad options, so a caller sees one
// code whether an option is refused while being read or by the checks before the run.
int Usage(const std::string& error) {
    std::cerr << "comprun: " << error << "\n" << kUsage;
    return 2;
}

// An input file's text; false with the reason (a folder is no input file).
bool ReadInput(const std::string& path, std::string& text, std::string& error) {
    // PlatFileReadAll returns 0 when it has read the file and otherwise an error number, which
    // PlatErrorText turns into words; the path is put in front because a run may name several
    // input files.
    if (const int err = PlatFileReadAll(path, text)) {
        error = "cannot read " + path + ": " + PlatErrorText(err);
        return false;
    }
    return true;
}

// Global because the signal handlers set in Supervised can capture nothing and need the child's
// process id. It is 0 inside the child, and -1 in the parent when fork fails.
pid_t gChild = 0;

// The competition runs in a child process whose temporary folders (the
// default data tree it writes, 36 MB, and a match's) all lie in one private
// folder; this process removes that folder when the child has ended in any
// way, an abort or a signal included, and then ends as the child did.
int Supervised(int (*run)(const CompRunOptions&), const CompRunOptions& o) {
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X characters
    // in place, so from then on dir holds the real folder name used for the child's TMPDIR and for
    // the removal.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/quenor_comprun_XXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::cerr << "comprun: no temporary folder: " << std::strerror(errno) << "\n";
        return 1;
    }
    // Fork copies unwritten stream buffers as well; text still waiting here would be printed once
    // by each process.
    std::cout.flush();
    std::cerr.flush();
    gChild = ::fork();
    if (gChild == 0) {
        ::setenv("TMPDIR", dir.c_str(), 1);
        // Its own process group: what it starts (mkdata) goes with it.
        ::setpgid(0, 0);
        // Leaving through exit keeps the child out of the parent's waiting and removal code below.
        // It also flushes the streams and runs static destructors, among them the one in pages.cpp
        // that removes the default data tree.
        std::exit(run(o));
    }
    int status = 0;
    // The test also covers a failed fork: with gChild at -1 no handler is set and no kill is sent
    // to a wrong process id.
    if (gChild > 0) {
        // Stopping comprun stops the competition; the folder still goes.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, [](int s) { ::kill(gChild, s); });
        // A signal that interrupts the wait has only been passed on to the child, so waiting goes
        // on until the child is really gone. The SIGKILL to the negative id then ends whatever is
        // left in its process group, so nothing keeps writing into the folder while it is removed.
        while (::waitpid(gChild, &status, 0) < 0 && errno == EINTR) {
        }
        ::kill(-gChild, SIGKILL);
    } else {
        std::cerr << "comprun: cannot start: " << std::strerror(errno) << "\n";
        // Written as waitpid would report an exit code of 1: the code sits in the second byte, so
        // WIFEXITED holds and WEXITSTATUS gives 1 below.
        status = 1 << 8;
    }
    // With an error code passed in, a removal that fails does not throw, and the child's own
    // status is still what comprun ends with.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    const int sig = WTERMSIG(status);
    // The default action is restored first because the handler for this signal may still be the
    // one that passes it to the child. Raising it then ends this process by the same signal, so a
    // shell sees Ctrl-C as such; the return below, 130 for signal 2, counts only if the raise does
    // not end it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return 128 + sig;
}

int Run(const CompRunOptions& o) {
    std::string error;
    // Starts at 1 so that an exception, which skips the assignment, still ends as a failed run
    // with its text as the reason.
    int rc = 1;
    try {
        rc = CompRun(o, error, std::cout);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (rc != 0) std::cerr << "comprun: " << error << "\n";
    return rc;
}

}  // namespace

// Only reads and stores the options; a refusal or --help returns before Supervised makes a folder
// or a process. Apart from --help each option takes the next argument as its value, and for plain
// values the last one given wins: --seed 1 --seed 2 runs with 2.
int main(int argc, char** argv) {
    CompRunOptions o;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Tested before the value check, since it is the one option that may stand last without a
        // value.
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (!value) return Usage(a + " needs a value");
        ++i;
        char* end = nullptr;
        if (a == "--kind") {
            o.kind = value;
        } else if (a == "--size") {
            long v = std::strtol(value, &end, 10);
            // An empty value parses as 0 and falls to the lower bound. The range is only a coarse
            // one: which sizes a kind allows is not looked at here, as --kind may still follow.
            if (*end || v < 1 || v > 1000) return Usage("bad --size");
            o.size = int32_t(v);
        } else if (a == "--seed") {
            unsigned long v = std::strtoul(value, &end, 10);
            // Seed 0 is allowed, so an empty value, which also parses as 0, needs its own test.
            // The upper bound keeps the cast to 32 bits from cutting a larger number short.
            if (*end || !*value || v > 0xFFFFFFFFul) return Usage("bad --seed");
            o.seed = uint32_t(v);
        } else if (a == "--teams") {
            if (!CompRunParseTeams(value, o, error)) return Usage(error);
        } else if (a == "--results") {
            std::string text;
            if (!ReadInput(value, text, error) || !CompRunParseResults(text, o, error)) return Usage(error);
        } else if (a == "--match") {
            const std::string m = value;
            if (m != "engine" && m.rfind("engine:", 0) != 0) return Usage("bad --match (engine or engine:SCRIPT)");
            o.engineMatch = CompRunEngineMatch;
            // The prefix "engine:" is 7 characters long, so a longer value names a script file
            // from position 7 on. Both "engine" and "engine:" leave the script empty, and the
            // computer then plays every side.
            if (m.size() > 7 && !ReadInput(m.substr(7), o.engineScript, error)) return Usage(error);
        } else if (a == "--save-when") {
            o.saveWhen = value;
        } else if (a == "--save") {
            o.savePath = value;
        } else if (a == "--load") {
            o.loadPath = value;
        } else if (a == "--reseed") {
            unsigned long v = std::strtoul(value, &end, 10);
            if (*end || !*value || v > 0xFFFFFFFFul) return Usage("bad --reseed");
            o.reseed = uint32_t(v);
        } else if (a == "--csv") {
            o.csvDir = value;
        } else if (a == "--shots") {
            o.shotsDir = value;
            // Pictures of the standings and scorers need those pages opened, so asking for shots
            // also asks for the visits.
            o.visitPages = true;
        } else {
            return Usage("unknown option " + a);
        }
    }
    return Supervised(Run, o);
}
