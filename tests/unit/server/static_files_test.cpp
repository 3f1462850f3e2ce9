/*
 * Checks the static-file helpers: mapping a request target to a file under a site root, the MIME
 * type for a file name, a path made fit for logs, parsing Accept-Encoding, and choosing a
 * precompressed sibling copy. A fixture builds a real tree in a temporary directory. The tree has
 * symlinks that stay inside the root and symlinks that lead out of it, so the containment rule is
 * tested against the real file system rather than against string handling alone.
 */
#include "static_files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"

namespace cf::server {
namespace {
namespace fs = std::filesystem;

// The tree holds an index page, a wasm file, a subfolder with its own index, an empty folder and a
// file name with a space. secret.txt sits beside the root, not under it, so any target that
// reaches it has left the site.
struct SiteFixture {
  test::TempDir tmp;
  fs::path root;
  SiteFixture() {
    root = tmp.path() / "site";
    fs::create_directories(root / "music");
    fs::create_directories(root / "empty");
    std::ofstream(root / "index.html") << "<!doctype html>";
    std::ofstream(root / "cairnfall.wasm") << "wasm";
    std::ofstream(root / "music" / "index.html") << "music";
    std::ofstream(root / "a b.txt") << "space";
    std::ofstream(tmp.path() / "secret.txt") << "outside";
    // leak.txt is a file link out of the root, and up is a folder link to its parent. alias.wasm
    // is a link that stays inside the root.
    fs::create_symlink(tmp.path() / "secret.txt", root / "leak.txt");
    fs::create_directory_symlink(tmp.path(), root / "up");
    fs::create_symlink(root / "cairnfall.wasm", root / "alias.wasm");
    // The root is made canonical only after the tree is built. This lets expected paths built from
    // it match the fully resolved paths the resolver returns, even when the temporary directory
    // itself sits behind a link.
    root = fs::canonical(root);
  }
};

// Query and fragment are ignored, and a folder resolves to its index.html with or without a
// trailing slash. Traversal is Forbidden whether the dots, slash or backslash are written raw or
// percent-encoded in either case. Targets not starting with "/", including absolute URLs and the
// empty string, are also Forbidden. A bad or truncated escape and an encoded NUL are BadRequest. A
// link inside the root resolves to its target.
TEST(StaticFiles, ResolvesTargets) {
  SiteFixture site;
  const struct {
    const char* target;
    LookupStatus status;
    const char* file;  // relative to the root when found
  } cases[] = {
      {"/", LookupStatus::Found, "index.html"},
      {"/index.html?x=1#frag", LookupStatus::Found, "index.html"},
      {"/cairnfall.wasm", LookupStatus::Found, "cairnfall.wasm"},
      {"/music/", LookupStatus::Found, "music/index.html"},
      {"/music", LookupStatus::Found, "music/index.html"},
      {"//cairnfall.wasm", LookupStatus::Found, "cairnfall.wasm"},
      {"/./cairnfall.wasm", LookupStatus::Found, "cairnfall.wasm"},
      {"/a%20b.txt", LookupStatus::Found, "a b.txt"},
      {"/alias.wasm", LookupStatus::Found, "cairnfall.wasm"},  // a link that stays inside is fine
      {"/missing.js", LookupStatus::NotFound, nullptr},
      {"/empty/", LookupStatus::NotFound, nullptr},
      {"/../secret.txt", LookupStatus::Forbidden, nullptr},
      {"/music/../../secret.txt", LookupStatus::Forbidden, nullptr},
      {"/%2e%2e/secret.txt", LookupStatus::Forbidden, nullptr},
      {"/%2E%2E%2Fsecret.txt", LookupStatus::Forbidden, nullptr},
      {"/..%5csecret.txt", LookupStatus::Forbidden, nullptr},
      {"/music\\..\\..\\secret.txt", LookupStatus::Forbidden, nullptr},
      // Links out of the root answer as missing files do, whether or not their target exists.
      {"/leak.txt", LookupStatus::NotFound, nullptr},
      {"/up/secret.txt", LookupStatus::NotFound, nullptr},
      {"/cairnfall.wasm/", LookupStatus::NotFound, nullptr},  // a file is no folder
      {"http://evil/secret.txt", LookupStatus::Forbidden, nullptr},
      {"secret.txt", LookupStatus::Forbidden, nullptr},
      {"", LookupStatus::Forbidden, nullptr},
      {"/%zz", LookupStatus::BadRequest, nullptr},
      {"/index.html%00.png", LookupStatus::BadRequest, nullptr},
      {"/%2", LookupStatus::BadRequest, nullptr},
  };
  for (const auto& c : cases) {
    const Lookup got = resolveStatic(site.root, c.target);
    EXPECT_EQ(got.status, c.status) << c.target;
    // The file is compared only when the lookup succeeded, because a wrong status is already
    // reported on the line above.
    if (c.file && got.status == LookupStatus::Found) {
      EXPECT_EQ(got.file, site.root / c.file) << c.target;
    }
  }
}

// The extension is matched without regard to case, as STYLE.CSS shows. Text types carry a UTF-8
// charset, and a name with no extension falls back to application/octet-stream.
TEST(StaticFiles, MimeTypes) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"cairnfall.wasm", "application/wasm"},
      {"cairnfall.js", "text/javascript; charset=utf-8"},
      {"index.html", "text/html; charset=utf-8"},
      {"STYLE.CSS", "text/css; charset=utf-8"},
      {"icon.png", "image/png"},
      {"build.json", "application/json"},
      {"README", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(mimeTypeFor(c.file), c.type) << c.file;
}

TEST(StaticFiles, LoggedPathHasNoQueryOrControlBytes) {
  // The query is dropped so that values such as keys in it never reach the log.
  EXPECT_EQ(loggablePath("/index.html?key=secret"), "/index.html");
  // Each CR and each LF becomes '?', so a target cannot start a forged line in the log.
  EXPECT_EQ(loggablePath("/a\r\nFAKE 200"), "/a??FAKE 200");
}

// Only br and gzip are kept, in order of q-value. When q-values tie, br comes first, so "gzip,
// deflate, br" gives br then gzip. A q of 0 removes an encoding, names are lowercased and trimmed,
// and identity alone yields nothing.
TEST(StaticFiles, EncodingsAndTheirCopies) {
  const struct {
    const char* header;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"gzip, deflate, br", {"br", "gzip"}},
      {"gzip;q=1.0, br;q=0.5", {"gzip", "br"}},
      {"br;q=0, gzip", {"gzip"}},
      {"BR , GZip", {"br", "gzip"}},
      {"identity", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(acceptedEncodings(c.header), c.want) << c.header;

  SiteFixture site;
  const auto wasm = site.root / "cairnfall.wasm";
  // An empty encoding means the original file is served, because no compressed copy exists next to
  // it yet.
  EXPECT_EQ(pickVariant(site.root, wasm, "br, gzip").encoding, "");  // no copies yet
  EXPECT_FALSE(hasCompressedCopy(site.root, wasm));
  // Writing the .gz sibling is enough for it to count as a copy.
  std::ofstream(site.root / "cairnfall.wasm.gz") << "gz";
  EXPECT_EQ(pickVariant(site.root, wasm, "br, gzip").encoding, "gzip");
  std::ofstream(site.root / "cairnfall.wasm.br") << "br";
  // With both copies present, br wins even though the header lists it second, the same tie order
  // acceptedEncodings uses. The chosen file is the .br sibling.
  const Variant v = pickVariant(site.root, wasm, "gzip, br");
  EXPECT_EQ(v.encoding, "br");
  EXPECT_EQ(v.file, site.root / "cairnfall.wasm.br");
  // An empty header picks no copy even though both copies exist.
  EXPECT_EQ(pickVariant(site.root, wasm, "").encoding, "");
  EXPECT_TRUE(hasCompressedCopy(site.root, wasm));
}

}  // namespace
}  // namespace cf::server
