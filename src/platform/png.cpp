// Writes an EGA page as an RGB PNG through the palette (the headless
// presenter: screenshots of scripted runs).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/ega.h"

namespace zolt::platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng's write state, destroyed with the object.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngWriter() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The libpng calls; a libpng error longjmps back here and reports false.
// Nothing with a destructor lives in this frame.
bool WriteRows(const PngWriter& writer, std::FILE* file, int width, int height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(writer.png()))) return false;
  png_init_io(writer.png(), file);
  png_set_IHDR(writer.png(), writer.info(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer.png(), writer.info());
  png_write_image(writer.png(), rows);
  png_write_end(writer.png(), nullptr);
  return true;
}

}  // namespace

bool WritePng(const Ega& ega, const Page& page, const std::string& path) {
  const int width = page.width();
  const int height = page.height();
  if (width <= 0 || height <= 0) return false;

  std::array<Rgb, 16> colours;
  for (int a = 0; a < 16; ++a) colours[a] = ega.AttributeRgb(a);
  std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    png_bytep row = rgb.data() + static_cast<size_t>(y) * width * 3;
    rows[y] = row;
    for (int x = 0; x < width; ++x) {
      const Rgb c = colours[page.At(x, y)];
      row[3 * x] = c.r;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.b;
    }
  }

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  PngWriter writer;
  if (!writer.ok() || !WriteRows(writer, file.get(), width, height, rows.data())) return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace zolt::platform
