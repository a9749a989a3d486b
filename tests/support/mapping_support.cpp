// Small maps for the tests and benchmarks of the map evaluation.
#include "tests/support/mapping_support.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "mapping/digest.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/examples_support.h"

namespace mapping_test {

void StartWork(Work& work, double sizeKb, bool circular) {
    SetDefaultWork(work);
    work.mapName = "test map";
    work.laneCount = 0;
    work.sequenceSize = sizeKb;
    work.circular = circular;
}

int AddEnzyme(Work& work, const std::string& name, char letter,
              std::initializer_list<double> cuts) {
    MapEnzyme& e = work.enzymes[++work.enzymeCount];
    e = MapEnzyme{};
    e.name = name;
    e.letter = letter;
    for (double c : cuts) {
        e.cuts[++e.cutCount] = c;
        work.cutFree[work.enzymeCount][e.cutCount] = true;
    }
    return work.enzymeCount;
}

int AddLane(Work& work, const std::string& name, std::initializer_list<int> enzymes,
            std::initializer_list<double> observedKb) {
    Lane& lane = work.lanes[++work.laneCount];
    lane = Lane{};
    lane.name = name;
    for (int e : enzymes) lane.enzymeIndexes[++lane.enzymeCount] = e;
    for (double o : observedKb) lane.observed[++lane.observedCount] = o;
    work.laneWeights[work.laneCount] = 1.0;
    return work.laneCount;
}

void TestPlasmid(Work& work) {
    StartWork(work, 2.686, true);
    work.mapName = "test plasmid";
    AddEnzyme(work, "EcoRI", 'E', {0.15});
    AddEnzyme(work, "HindIII", 'H', {0.45});
    AddLane(work, "1", {1}, {2.686});
    AddLane(work, "2", {1, 2}, {1.880, 0.806});
}

namespace {

// True fragments in kB of a linear digest with the given sites (bp), largest first, rounded.
std::vector<double> Fragments(std::vector<double> sites, double lengthBp) {
    std::sort(sites.begin(), sites.end());
    std::vector<double> out;
    double q = 0;
    for (double s : sites) {
        out.push_back(s - q);
        q = s;
    }
    out.push_back(lengthBp - q);
    for (double& f : out) f = std::round(f) / 1000.0;
    std::sort(out.begin(), out.end(), [](double a, double b) { return a > b; });
    return out;
}

void SetLane(Work& work, int lane, const std::vector<double>& observed) {
    Lane& l = work.lanes[lane];
    l.observedCount = 0;
    for (double o : observed) l.observed[++l.observedCount] = o;
}

} // namespace

void LambdaLike(Work& work, double shift) {
    const double length = 48502;
    const std::vector<double> eco = {21226, 26104, 31747, 39168, 44972};
    const std::vector<double> hind = {23130, 25157, 27479, 36895, 37459, 37584, 44141};
    const std::vector<double> bam = {5505, 22346, 27972, 34499, 41732};
    StartWork(work, length / 1000.0, false);
    work.mapName = "lambda";
    const std::vector<double>* sites[] = {&eco, &hind, &bam};
    const char* names[] = {"EcoRI", "HindIII", "BamHI"};
    const char letters[] = {'E', 'H', 'B'};
    int moved = 0;
    for (int e = 0; e < 3; ++e) {
        int n = AddEnzyme(work, names[e], letters[e], {});
        for (double s : *sites[e]) {
            double sign = (moved++ % 2 == 0) ? 1 : -1;
            work.enzymes[n].cuts[++work.enzymes[n].cutCount] = s / length + sign * shift;
            work.cutFree[n][work.enzymes[n].cutCount] = true;
        }
    }
    auto both = [](std::vector<double> a, const std::vector<double>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    SetLane(work, AddLane(work, "E", {1}, {}), Fragments(eco, length));
    SetLane(work, AddLane(work, "H", {2}, {}), Fragments(hind, length));
    SetLane(work, AddLane(work, "B", {3}, {}), Fragments(bam, length));
    SetLane(work, AddLane(work, "EH", {1, 2}, {}), Fragments(both(eco, hind), length));
    SetLane(work, AddLane(work, "EB", {1, 3}, {}), Fragments(both(eco, bam), length));
    SetLane(work, AddLane(work, "HB", {2, 3}, {}), Fragments(both(hind, bam), length));
}

void SlowToSettle(Work& work) {
    const double length = 50000;
    StartWork(work, length / 1000.0, false);
    work.mapName = "slow to settle";
    std::vector<double> sites[10];
    int moved = 0;
    for (int e = 0; e < 10; ++e) {
        const std::string name(1, static_cast<char>('A' + e));
        const int n = AddEnzyme(work, name, name[0], {});
        for (int k = 0; k < (e < 9 ? 3 : 2); ++k) {
            const double site = 0.07 + 0.29 * k + 0.023 * e;
            sites[e].push_back(site * length);
            const double sign = (moved++ % 2 == 0) ? 1 : -1;
            work.enzymes[n].cuts[++work.enzymes[n].cutCount] = site + sign * 0.02;
            work.cutFree[n][work.enzymes[n].cutCount] = true;
        }
    }
    for (int a = 0; a < 10 && work.laneCount < 30; ++a)
        for (int b = a + 1; b < 10 && work.laneCount < 30; ++b) {
            std::vector<double> both = sites[a];
            both.insert(both.end(), sites[b].begin(), sites[b].end());
            const std::string name{static_cast<char>('A' + a), static_cast<char>('A' + b)};
            SetLane(work, AddLane(work, name, {a + 1, b + 1}, {}), Fragments(both, length));
        }
}

void WorstCase(Work& work) {
    StartWork(work, 100.0, false);
    work.mapName = "worst case";
    for (int e = 1; e <= 10; ++e) {
        int n = AddEnzyme(work, "E" + std::to_string(e), static_cast<char>('A' + e - 1), {});
        for (int k = 1; k <= 20; ++k) {
            // Spread, distinct, not sorted: a pseudo-random but fixed pattern.
            double p = std::fmod(0.6180339887 * (e * 20 + k) + 0.013 * e, 1.0);
            work.enzymes[n].cuts[++work.enzymes[n].cutCount] = p;
            work.cutFree[n][k] = true;
        }
    }
    for (int i = 1; i <= 30; ++i) {
        // Two enzymes: 41 fragments, of which the first 30 are kept.
        int a = (i - 1) % 10 + 1, b = (i + 2) % 10 + 1;
        int lane = AddLane(work, std::to_string(i), {a, b}, {});
        Lane& l = work.lanes[lane];
        for (int k = 1; k <= 30; ++k) l.observed[++l.observedCount] = 30.0 / (k + 0.37 * i);
    }
}

void WorstCaseDistinct(Work& work) {
    WorstCase(work);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k) work.enzymes[e].cuts[k] = unit(random);
}

void DigestAll(Work& work, CutList& cutList) {
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
}

bool LoadExample(Work& work, CutList& cutList, const std::string& name) {
    if (LoadWork(work, ExamplePath(name))) return false; // a Problem
    DigestAll(work, cutList);
    return true;
}

} // namespace mapping_test
