// The search of one vector of cut counts: the top of the tree cut into branches the same way
// whatever the number of threads, the threads taking branches in turn, and the maps listed in
// the order of the branches. What ends the search early is decided in that order too: the map
// limit and a rung's node budget end it where the branches in order reach them, whichever
// thread got there first, so the answer is the same for every number of threads.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

// Maps a search counted but did not keep, and their likelihood in all.
struct Rest {
    long count = 0;
    double log = -Infinite;
};

// What one branch gave.
struct TaskRecord {
    std::vector<SolvedMap> maps;
    std::vector<long> stamps; // the branch's node count at each map
    long nodes = 0;
    bool capped = false;   // it alone visited more nodes than the budget
    bool finished = false; // it ran to its end, its node cap or its map cap
    long restCount = 0;    // likelihood mode: maps it found beyond its best mapCap
    double restLog = -Infinite;
};

// The branches done so far, read in order.
struct Ledger {
    size_t next = 0; // the first branch not yet read
    long maps = 0, nodes = 0;
    bool tooMany = false; // more maps than the limit: the list ends within branch next - 1
    bool over = false;    // the budget is spent within branch next - 1
    long keepInLast = 0;  // tooMany: the maps of that branch within the limit
};

// Reads one finished branch into the ledger: the first of the map limit and the budget that
// it passes, at the node of the branch where it does, decides the search.
void Book(Ledger& ledger, const TaskRecord& record, long maxMaps, long budget) {
    const long room = maxMaps - ledger.maps;
    const long mapEvent = long(record.maps.size()) > room ? record.stamps[size_t(room)] : LONG_MAX;
    const bool spent = budget > 0 && (record.capped || ledger.nodes + record.nodes > budget);
    const long overEvent = spent ? std::max(1L, budget - ledger.nodes + 1) : LONG_MAX;
    ++ledger.next;
    if (mapEvent == LONG_MAX && overEvent == LONG_MAX) {
        ledger.maps += long(record.maps.size());
        ledger.nodes += record.nodes;
        return;
    }
    if (mapEvent <= overEvent) {
        ledger.tooMany = true;
        ledger.keepInLast = room;
        ledger.nodes += mapEvent;
    } else {
        ledger.over = true;
        ledger.nodes += overEvent;
    }
}

bool Decided(const Ledger& ledger) {
    return ledger.tooMany || ledger.over;
}

// The branches of the top of the tree, at the first depth that gives at least MinTasks; maps
// complete before that depth are the collector's own and go to `maps`.
std::vector<Task> CollectTasks(const Level& level, Shared& shared, SolveRun& run,
                               std::vector<SolvedMap>& maps, bool& tooMany, Rest& rest) {
    std::vector<Task> tasks;
    Searcher collector(level, shared);
    collector.mapCap =
        level.gel.likelihood ? std::min(shared.maxMaps, MaxBranchMaps) : shared.maxMaps;
    // Maps found while collecting at a shallower depth are found again one depth down.
    for (int cuts = 1; cuts <= std::min(MaxTaskCuts, level.cuts); ++cuts) {
        tasks.clear();
        collector.found.clear();
        collector.stamps.clear();
        collector.mapCapped = false;
        collector.restCount = 0;
        collector.restLog = -Infinite;
        Collect(collector, cuts, tasks);
        if (int(tasks.size()) >= MinTasks || cuts == level.cuts || collector.stopped) break;
    }
    run.nodes += collector.nodes;
    tooMany = collector.mapCapped;
    rest.count += collector.restCount;
    rest.log = LogSum(rest.log, collector.restLog);
    if (tooMany) collector.found.resize(size_t(std::max(0L, shared.maxMaps)));
    shared.maxMaps -= long(collector.found.size());
    for (SolvedMap& m : collector.found)
        maps.push_back(std::move(m));
    return tasks;
}

// The threads' common view of the branches of one search.
struct Pool {
    const Level& level;
    Shared& shared;
    const std::vector<Task>& tasks;
    long budget = 0;                   // nodes of the rung, 0 without end
    long listLimit = 0;                // maps the list takes before the ledger decides
    std::vector<TaskRecord> records{}; // per branch
    std::vector<long> nodes{};         // per thread, every node visited
    std::mutex ledgerLock{};
    Ledger ledger{};
    std::atomic<int> running{0};
};

// A finished branch into the ledger, and every branch after it that is finished too; once
// the ledger has decided, the branches still running are of no use and are stopped.
void Finish(Pool& pool, size_t t) {
    std::lock_guard<std::mutex> lock(pool.ledgerLock);
    pool.records[t].finished = true;
    Ledger& ledger = pool.ledger;
    while (!Decided(ledger) && ledger.next < pool.records.size() &&
           pool.records[ledger.next].finished)
        Book(ledger, pool.records[ledger.next], pool.listLimit, pool.budget);
    if (Decided(ledger)) pool.shared.stop = true;
}

// One branch, its maps and nodes into its record.
void RunRecorded(Pool& pool, Searcher& searcher, size_t t) {
    searcher.found.clear();
    searcher.stamps.clear();
    searcher.restCount = 0;
    searcher.restLog = -Infinite;
    RunTask(searcher, pool.tasks[t]);
    TaskRecord& record = pool.records[t];
    record.restCount = searcher.restCount;
    record.restLog = searcher.restLog;
    record.maps = std::move(searcher.found);
    record.stamps = std::move(searcher.stamps);
    record.nodes = searcher.taskNodes;
    record.capped = searcher.overCap;
    if (!searcher.interrupted || searcher.overCap || searcher.mapCapped) Finish(pool, t);
}

// One thread: takes branches until none is left or the search ends. An allocation the system
// refuses ends the search (and is said), not the program.
void Work(Pool& pool, int w, const std::function<void()>& watch) {
    try {
        Searcher searcher(pool.level, pool.shared);
        searcher.taskCap = pool.budget;
        searcher.mapCap = pool.level.gel.likelihood ? std::min(pool.shared.maxMaps, MaxBranchMaps)
                                                    : pool.shared.maxMaps;
        if (w == 0) searcher.monitor = watch;
        for (;;) {
            const int t = pool.shared.nextTask.fetch_add(1);
            if (t >= int(pool.tasks.size()) || pool.shared.stop) break;
            RunRecorded(pool, searcher, size_t(t));
            pool.shared.tasksDone.fetch_add(1);
        }
        pool.nodes[size_t(w)] = searcher.nodes;
    } catch (const std::bad_alloc&) {
        pool.shared.memory->failed = true;
        pool.shared.stop = true;
    }
    pool.running.fetch_sub(1);
}

// The clock and the progress report, from the calling thread only.
void Watch(SolveRun& run, Shared& shared, const std::vector<SolvedMap>& maps, SolveStatus& status) {
    const SolveOptions& options = run.options;
    const double seconds = Seconds(run.start);
    if (seconds > options.timeLimit && !shared.stop) {
        status = SolveStatus::TimeLimit;
        shared.stop = true;
    }
    if (options.progress != nullptr && Seconds(run.lastReport) >= 0.1) {
        run.lastReport = Clock::now();
        run.progress.seconds = seconds;
        run.progress.tasksDone = shared.tasksDone.load();
        run.progress.maps = long(maps.size()) + shared.maps.load();
        if (!options.progress(options.context, run.progress) && !shared.stop) {
            status = SolveStatus::Stopped;
            shared.stop = true;
        }
    }
}

// The maps of the branches in order: up to the decision when the ledger made one, otherwise
// all that were found (every branch, or what each found before the search was stopped).
void Gather(Pool& pool, SolveRun& run, std::vector<SolvedMap>& maps, Rest& rest) {
    const Ledger& ledger = pool.ledger;
    for (const TaskRecord& record : pool.records) {
        rest.count += record.restCount;
        rest.log = LogSum(rest.log, record.restLog);
    }
    if (Decided(ledger) || ledger.next == pool.records.size()) {
        run.nodes += ledger.nodes;
        for (size_t t = 0; t < ledger.next; ++t) {
            std::vector<SolvedMap>& found = pool.records[t].maps;
            if (ledger.tooMany && t + 1 == ledger.next) found.resize(size_t(ledger.keepInLast));
            for (SolvedMap& m : found)
                maps.push_back(std::move(m));
        }
        return;
    }
    long room = pool.listLimit;
    for (long n : pool.nodes)
        run.nodes += n;
    for (TaskRecord& record : pool.records)
        for (SolvedMap& m : record.maps)
            if (room-- > 0) maps.push_back(std::move(m));
}

// The outcome once the threads are done.
CountsOutcome Outcome(const Pool& pool, SolveStatus watched) {
    CountsOutcome outcome;
    const SearchMemory& memory = *pool.shared.memory;
    if (pool.ledger.tooMany)
        outcome.status = SolveStatus::TooManyMaps;
    else if (pool.ledger.over)
        outcome.overBudget = true;
    else if (memory.failed)
        outcome.status = SolveStatus::OutOfMemory;
    else if (memory.refused)
        outcome.status = SolveStatus::MemoryLimit;
    else
        outcome.status = watched;
    return outcome;
}

} // namespace

CountsOutcome SearchCounts(SolveRun& run, const CountsSearch& search,
                           std::vector<SolvedMap>& maps) {
    Level level;
    if (!MakeLevel(run.problem, search.counts.counts, search.terms, level)) return {};
    Shared shared;
    // Likelihood mode: each branch keeps its best maxMaps, and no limit ends the search.
    shared.maxMaps = run.options.maxMaps - (level.gel.likelihood ? 0 : long(maps.size()));
    shared.memory = &run.memory;
    bool tooMany = false;
    Rest rest;
    std::vector<Task> tasks = CollectTasks(level, shared, run, maps, tooMany, rest);
    if (tooMany) return {SolveStatus::TooManyMaps, false};
    // The branches whose fit is best so far first: a search the time limit cuts short has
    // seen the likeliest.
    if (level.gel.likelihood)
        std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
            return a.state.fitResidual < b.state.fitResidual;
        });
    run.progress.tasksTotal = long(tasks.size());
    run.progress.tasksDone = 0;
    run.progress.level = search.counts.extras;

    const int threads = std::max(1, run.options.threads);
    Pool pool{.level = level, .shared = shared, .tasks = tasks};
    pool.budget = search.nodeBudget;
    pool.listLimit = level.gel.likelihood ? LONG_MAX : shared.maxMaps;
    pool.records.resize(tasks.size());
    pool.nodes.assign(size_t(threads), 0);
    pool.running = threads;
    SolveStatus watched = SolveStatus::Complete;
    const std::function<void()> watch = [&] { Watch(run, shared, maps, watched); };
    std::vector<std::thread> others;
    // A thread the system cannot start leaves its share to the others: the answer is the same.
    for (int w = 1; w < threads; ++w) {
        try {
            others.emplace_back(Work, std::ref(pool), w, std::cref(watch));
        } catch (const std::system_error&) {
            pool.running -= threads - w;
            break;
        }
    }
    Work(pool, 0, watch);
    while (pool.running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        watch();
    }
    for (std::thread& t : others)
        t.join();
    Gather(pool, run, maps, rest);
    CountsOutcome outcome = Outcome(pool, watched);
    outcome.restCount = rest.count;
    outcome.restLog = rest.log;
    return outcome;
}

} // namespace solving
