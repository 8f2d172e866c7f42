#pragma once

// What a traced run keeps of the surface: its clears and plots as text.

#include <cstdio>

namespace still {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void Clear() = 0;
  // A PlotPoint call: the position as handed over, and the palette index.
  virtual void Plot(float h, float v, int colour_index) = 0;
};

// Prints "clear" and "h v c" lines, as %.9g, so inf and nan print as C does.
class TraceRecorder : public Recorder {
 public:
  explicit TraceRecorder(std::FILE* out) : out_(out) {}
  void Surface(float width, float height);
  void Clear() override;
  void Plot(float h, float v, int colour_index) override;

 private:
  std::FILE* out_;
};

}  // namespace still
