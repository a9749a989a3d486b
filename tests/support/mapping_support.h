// Small maps for the tests and benchmarks of the map evaluation, built into the Work given.
#pragma once

#include <initializer_list>
#include <string>

struct CutList;
struct Work;

namespace mapping_test {

// Empties w: no lanes, no enzymes, the given size and topology, size free.
void StartWork(Work& w, double sizeKb, bool circular);

// Adds a map enzyme with its cuts (relative positions), all free; returns its number.
int AddEnzyme(Work& w, const std::string& name, char letter, std::initializer_list<double> cuts);

// Adds a lane with weight 1 digested by the given map enzymes; returns its number.
int AddLane(Work& w, const std::string& name, std::initializer_list<int> enzymes,
            std::initializer_list<double> observedKb);

// The circular test plasmid of 2.686 kB: EcoRI at 0.15, HindIII at 0.45, lane 1 EcoRI alone
// (observed 2.686), lane 2 both (observed 1.880 and 0.806).
void TestPlasmid(Work& w);

// A lambda-like map of 48.502 kB with EcoRI, HindIII and BamHI at their sites, moved by
// `shift` (relative, alternately up and down), and six lanes (three single, three double
// digests) whose observed sizes are the true fragments rounded to 3 decimals, largest first.
void LambdaLike(Work& w, double shift = 0);

// A map whose optimisation takes long to settle (over 200 000 trial maps, a second): 50 kB, 10 enzymes of 3 cuts
// (the last of 2) moved off their sites by 0.02, alternately up and down, so that with the size
// 30 values are free; 30 lanes of two enzymes each whose observed sizes are the true fragments.
void SlowToSettle(Work& w);

// The largest map the model holds: 10 enzymes x 20 cuts, 30 lanes of 30 observed fragments
// (each lane digested by two enzymes, 41 fragments of which 30 are kept).
void WorstCase(Work& w);

// WorstCase with every cut moved to a fixed pseudo-random place, so that the fragments of a
// lane are all of different sizes (the regular pattern of WorstCase repeats a few sizes).
void WorstCaseDistinct(Work& w);

// Rebuilds the cut list of w, digests every lane and sorts its fragments as a full redraw does.
void DigestAll(Work& w, CutList& cutList);

// Loads a bundled example work file (examples/NAME) into w and digests it as a full redraw
// does; false when it cannot be read.
bool LoadExample(Work& w, CutList& cutList, const std::string& name);

} // namespace mapping_test
