// Every scene's orbit pinned at once: a hash of attractor-still's trace for a
// fixed seed and point count. Any change to any statement, draw, colour or
// plot of any scene changes its hash; the exact-value tests beside it say
// where.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "attractors/scene_table.h"
#include "still/options.h"
#include "still/still_run.h"

namespace still {
namespace {

// FNV-1a, 64 bits: enough to tell two traces apart, and written here in full.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// The trace's text, as --trace prints it.
std::string TraceOf(std::string_view scene) {
  const ParseResult parsed =
      ParseOptions({"--scene", std::string(scene), "--seed", "7", "--points", "50000", "--trace"});
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  const int status = RunStill(parsed.options, out, stderr);
  std::string trace;
  std::rewind(out);
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) trace.append(chunk, n);
  std::fclose(out);
  EXPECT_EQ(status, 0) << scene;
  return trace;
}

// Recorded from the engine as it stands; a scene whose orbit changes on
// purpose gets its new hash here, with the reason in the commit.
const std::map<std::string_view, uint64_t> kTraceHashes = {
    {"Comet", 0xdaa6b722c2755ad6u},    {"Crown", 0x39def93f4104c053u},
    {"Martin", 0x6b992e108b65ca8eu},   {"Mira", 0x22602c5c1f694db5u},
    {"LORENZ", 0xc639044408c54503u},   {"E1", 0xc35f464f6872d256u},
    {"E2", 0xbff5e90487e3cdd6u},       {"E3", 0xef17ed0d76abf52du},
    {"E4", 0x76419fd7ef3b517eu},       {"E5", 0xcecb8d0f4f672dcbu},
    {"E8", 0x094c9654156546f0u},       {"E8A", 0x4c7715ca77553301u},
    {"E8B", 0x420342a06f65f9d1u},      {"Hop1", 0x640566c7d1bd8e19u},
    {"Hop2", 0x3d6d869c54d47377u},     {"Hop3", 0xa4e52faccb43dfc3u},
    {"Hop4", 0xfb0078925dbeded2u},     {"Hop5", 0x8e93b6a19226ab0eu},
    {"Threeply", 0x5481255b35ea03f1u}, {"TP2", 0x703d372906bfb425u},
    {"TP4", 0xfbf670469e813075u},      {"TP5", 0x0048b4332d11a2eeu},
    {"TP6", 0xa62a72fb173d391cu},      {"TP7", 0x090b500b4b901648u},
    {"TP8", 0x94ad40b400ccf11bu},      {"Diamond", 0x694eabbcb3dd3e40u},
    {"LORENZ2", 0xd61a63c2380719d6u},  {"LORENZ3", 0x3002b5ba343e19f7u},
    {"Pickover", 0x2b4bbed42141f718u}, {"Pickover2", 0x4a38c7c3e536db17u},
    {"ROSSLER", 0x104254aeb493efecu},
};

TEST(OrbitHash, EveryScenesTraceIsTheRecordedOne) {
  ASSERT_EQ(kTraceHashes.size(), attractors::kSceneFacts.size());
  for (const attractors::SceneFacts& scene : attractors::kSceneFacts) {
    const auto recorded = kTraceHashes.find(scene.name);
    ASSERT_NE(recorded, kTraceHashes.end()) << scene.name << " has no recorded hash";
    const std::string trace = TraceOf(scene.name);
    EXPECT_EQ(Fnv1a(trace), recorded->second)
        << scene.name << ": the orbit, its colours or its plot changed (" << trace.size()
        << " bytes of trace, hash 0x" << std::hex << Fnv1a(trace) << ")";
  }
}

}  // namespace
}  // namespace still
