// pz_soak: the soak's two halves for scripts/soak.
//   pz_soak script CONTENT_DIR SEED FRAMES   writes a random input script to stdout
//   pz_soak judge LOG                        prints what the log shows wrong; exit 1 if anything
//   pz_soak summary LOG                      prints the run's figures: frames, median and worst
//                                            frame times, memory at start and end
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "soak.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "script" && argc == 5) {
    std::string error;
    const auto plan = pz::soak::readPlan(argv[2], error);
    if (!plan) {
      std::fprintf(stderr, "pz_soak: %s\n", error.c_str());
      return 1;
    }
    std::cout << pz::soak::makeScript(*plan, std::stoull(argv[3]), std::stoll(argv[4]));
    return 0;
  }
  if ((mode == "judge" || mode == "summary") && argc == 3) {
    std::ifstream in(argv[2]);
    if (!in) {
      std::fprintf(stderr, "pz_soak: cannot read %s\n", argv[2]);
      return 1;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (mode == "summary") {
      const auto summary = pz::soak::summarize(lines);
      if (!summary) {
        std::fprintf(stderr, "pz_soak: no frame stats in %s\n", argv[2]);
        return 1;
      }
      std::printf("%s\n", pz::soak::describe(*summary).c_str());
      return 0;
    }
    const auto findings = pz::soak::judge(lines);
    for (const auto& f : findings) std::printf("%s\n", f.what.c_str());
    return findings.empty() ? 0 : 1;
  }
  std::fprintf(stderr, "usage: pz_soak script CONTENT_DIR SEED FRAMES | pz_soak judge LOG | pz_soak summary LOG\n");
  return 2;
}
