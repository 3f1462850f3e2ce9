/*
 * Runs the atlas subcommand. --digest prints the painted atlas's digest as a hex word, and --png
 * FILE encodes the atlas as PNG and overwrites the file. Bad arguments are refused with exit 2. A
 * failed open, write or flush gives exit 1 with the file name escaped.
 */
#include "app/cli/cli_atlas.hpp"

#include <cstdio>
#include <fstream>

#include "app/cli/cli_commands.hpp"
#include "core/hex.hpp"
#include "core/png_writer.hpp"
#include "render/atlas.hpp"

namespace cf {
namespace {



}  // namespace

CliResult cmdAtlas(const std::vector<std::string>& args) {
  constexpr const char* kHint = "atlas takes --png FILE or --digest (try: cairnfall help)";
  if (args.size() == 1 && args[0] == "--digest") return {0, hexWord(atlasDigest(paintAtlas())) + "\n", ""};
  if (args.size() != 2 || args[0] != "--png") return cliRefusal(kHint);
  if (args[1].empty()) return cliRefusal("atlas --png needs a file name");

  const AtlasImage atlas = paintAtlas();
  const std::vector<std::uint8_t> png = encodePng(atlas.width, atlas.height, atlas.rgba);
  std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file || !file.flush()) return {1, "", "cairnfall: could not write " + cliEscaped(args[1]) + "\n"};
  return {0, "", ""};
}

}  // namespace cf
