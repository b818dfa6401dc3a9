// orvane-qr -t png read back by libpng and by zbar.

#include "tools/png_output.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "support/symbol_helpers.h"
#include "support/temp_folder.h"

namespace orvane::tools {
namespace {

struct GreyImage {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Pixels;
};

// The image as 8-bit grey, through libpng's reading side.
GreyImage ReadPng(const std::string& Bytes) {
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  GreyImage Grey;
  if (!png_image_begin_read_from_memory(&Image, Bytes.data(), Bytes.size())) return Grey;
  Image.format = PNG_FORMAT_GRAY;
  Grey.Pixels.resize(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Grey.Pixels.data(), 0, nullptr)) {
    png_image_free(&Image);
    return {};
  }
  Grey.Width = static_cast<int>(Image.width);
  Grey.Height = static_cast<int>(Image.height);
  return Grey;
}

class PngOutput : public ::testing::Test {
protected:
  testing::TempFolder Folder;

  std::string Run(const std::string& Arguments, const std::string& Text) {
    Folder.Write("text", Text);
    const std::string Command = std::string(ORVANE_QR_PATH) + " " + Arguments + " -o '" + (Folder / "out").string() +
                                "' < '" + (Folder / "text").string() + "'";
    const int Status = std::system(Command.c_str());
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Command;
    return Folder.Read("out");
  }
};

// Every pixel of the image is the module it lies in, quiet zone included, in black and white
// one bit deep, and zbar reads the text off it.
TEST_F(PngOutput, PixelsAreTheModulesWithTheQuietZone) {
  const std::string Text = "図面 DWG-42 改訂B";
  const struct {
    const char* Arguments;
    const char* Size;
    int Pixels, QuietZone;
  } Cases[] = {{"", "", 8, 4}, {"-m 0", "-s 1", 1, 0}, {"-m 2 -l H", "-s3", 3, 2}, {"", "--pixels=5", 5, 4}};
  for (const auto& C : Cases) {
    const testing::ModuleGrid Grid = testing::GridFromText(Run(std::string("-t text ") + C.Arguments, Text), '1');
    const std::string Png = Run(std::string("-t png ") + C.Arguments + " " + C.Size, Text);
    ASSERT_GT(Png.size(), 26u);
    EXPECT_EQ(Png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(Png[24], 1) << "bit depth";
    EXPECT_EQ(Png[25], 0) << "grey";

    const GreyImage Image = ReadPng(Png);
    const int Side = static_cast<int>(Grid.size());
    ASSERT_EQ(Image.Width, Side * C.Pixels) << C.Arguments;
    ASSERT_EQ(Image.Height, Side * C.Pixels);
    bool Same = true;
    for (int Y = 0; Y < Image.Height; ++Y)
      for (int X = 0; X < Image.Width; ++X)
        Same &= Image.Pixels[static_cast<std::size_t>(Y) * Image.Width + X] == (Grid[Y / C.Pixels][X / C.Pixels] ? 0 : 255);
    EXPECT_TRUE(Same) << C.Arguments;
    if (C.QuietZone == 4 && C.Pixels >= 3) {
      EXPECT_EQ(testing::DecodeImage(Image.Width, Image.Height, Image.Pixels), std::vector<std::string>{Text});
    }
  }
}

TEST(PngRender, RefusesWhatItCannotDraw) {
  TQRCodeGenerator Empty;
  EXPECT_THROW(RenderPng(Empty, 4), std::invalid_argument);
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"A");
  Symbol.SetErrorCorrectionOrdinal(ecoL);
  EXPECT_THROW(RenderPng(Symbol, 0), std::invalid_argument);
  EXPECT_THROW(RenderPng(Symbol, MaximumPixelsPerModule + 1), std::invalid_argument);
  EXPECT_EQ(ReadPng(RenderPng(Symbol, MaximumPixelsPerModule)).Width, 29 * MaximumPixelsPerModule);
}

}  // namespace
}  // namespace orvane::tools
