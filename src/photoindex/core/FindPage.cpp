/*
 * Builds the site's find page and the catalogue script that page searches. Page fills the fixed
 * HTML, whose own script does the searching in the browser, with the site's page values and the
 * number of rows drawn at a time. Data turns the catalogued photographs into compact arrays:
 * backup names, discs, disc folders and source folders are each listed once, and every photograph
 * row refers to them by number. It also marks the disc that holds the most of the photographs
 * planned for this disc. JsonString writes every string as pure ASCII, so names that are not valid
 * UTF-8 still reach the page.
 */
#include "photoindex/core/FindPage.h"

#include "photoindex/core/PageTemplate.h"
#include "photoindex/core/SiteTexts.h"

#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// The page: plain and legible beside either style. The placeholders are the ones every page of the site has
// (SiteTexts::PageValues); the script is the page's own, the data comes from catalogue.js.
constexpr std::string_view kPageText = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Find a photo - Photo index</title>
<style>
:root {
  --bg: #fff; --band: #f5f6f8; --ink: #1f2328; --soft: #5d636b; --line: #dcdfe4; --accent: #2f6fb3;
  color-scheme: light;
}
* { box-sizing: border-box; }
body {
  margin: 0; background: var(--bg); color: var(--ink);
  font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, Ubuntu, "Helvetica Neue", Arial, sans-serif;
}
a { color: var(--accent); }
a:focus-visible, button:focus-visible, input:focus-visible { outline: 3px solid var(--accent); outline-offset: 2px; }
[hidden] { display: none !important; }
.top, main { max-width: 1200px; margin: 0 auto; padding: 0 20px; }
.top { padding-top: 20px; }
.home { font-weight: 600; text-decoration: none; }
.top .disc { margin: 22px 0 0; color: var(--accent); font-size: 14px; font-weight: 600; }
h1 { margin: 2px 0 0; font-size: clamp(26px, 5vw, 34px); font-weight: 650; letter-spacing: -.02em; }
.lead { margin: 6px 0 0; color: var(--soft); }
.search { display: flex; flex-wrap: wrap; gap: 8px; align-items: center; margin: 22px 0 6px; }
.search label { flex-basis: 100%; font-weight: 600; }
.search input {
  flex: 1 1 260px; max-width: 560px; font: inherit; padding: 8px 12px;
  border: 1px solid #aab0b9; border-radius: 8px; background: #fff; color: var(--ink);
}
button {
  font: inherit; font-weight: 600; padding: 8px 18px; border: 0; border-radius: 999px;
  background: var(--accent); color: #fff; cursor: pointer;
}
button:hover { filter: brightness(1.1); }
.status { margin: 8px 0; color: var(--soft); min-height: 1.45em; }
.note { padding: 12px 16px; background: #fff6dc; border: 1px solid #e8d28f; border-radius: 8px; }
.list { overflow-x: auto; }
table { width: 100%; border-collapse: collapse; font-size: 15px; }
th {
  padding: 6px 10px; border-bottom: 2px solid var(--line); text-align: left; white-space: nowrap;
  color: var(--soft); font-size: 13px; font-weight: 600;
}
td { padding: 7px 10px; border-bottom: 1px solid var(--line); vertical-align: top; overflow-wrap: break-word; }
tbody tr:nth-child(even) { background: var(--band); }
td.name { font-weight: 600; }
td.disc { white-space: nowrap; }
.size { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
.label { display: block; color: var(--soft); font-size: 13px; }
.here {
  display: inline-block; margin-left: 6px; padding: 0 8px; border-radius: 999px;
  background: #e2edf9; color: #245a92; font-size: 12px; font-weight: 600;
}
.more { margin: 14px 0 36px; }
/* a narrow screen: each photograph a block, its name first, then its folder, its backup, its disc and size */
@media (max-width: 640px) {
  .top, main { padding: 0 12px; }
  thead { display: none; }
  table, tbody, tr, td { display: block; }
  tr { padding: 8px 4px; border-bottom: 1px solid var(--line); }
  td { padding: 0; border: 0; }
  td.backup, td.disc, td.size { color: var(--soft); font-size: 14px; }
  td.disc, td.size { display: inline; }
  td.disc::after { content: " \00b7  "; } /* the escape takes one space as its end */
  .label { display: inline; }
  .label::before { content: ", "; }
}
</style>
</head>
<body>
<header class="top">
<a class="home" href="default.htm">&larr; Photo index of this disc</a>
<p class="disc" [VARIABLEDISPLAYDISCTITLE]>[VARIABLEDISCTITLE]</p>
<h1>Find a photo</h1>
<p class="lead">Type part of a file or folder name to see which disc of which backup holds the photograph.</p>
</header>
<main>
<noscript><p class="note">This page needs JavaScript to search the catalogue of your backups. Turn JavaScript on
for this page, or read the catalogue itself, the file catalogue.js beside this page.</p></noscript>
<form class="search" id="search" role="search" hidden>
<label for="q">File or folder name</label>
<input type="search" id="q" name="q" autocomplete="off" spellcheck="false" placeholder="for example beach or IMG_2041">
<button type="submit">Find</button>
</form>
<p class="status" id="status" aria-live="polite"></p>
<div class="list">
<table id="results" hidden>
<thead><tr><th scope="col">Name</th><th scope="col">Folder on the disc</th><th scope="col">Backup</th><th scope="col">Disc</th><th scope="col" class="size">Size</th></tr></thead>
<tbody id="rows"></tbody>
</table>
</div>
<p class="more"><button type="button" id="more" hidden>Show more</button></p>
</main>
<script src="catalogue.js"></script>
<script>
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var form = $('search'), input = $('q'), status = $('status'), table = $('results'), rows = $('rows');
  var more = $('more');
  var data = window.ORVANEL_CATALOGUE;
  if (!data || !Array.isArray(data.photos)) {
    status.textContent = 'The catalogue of your backups (the file catalogue.js beside this page) could not be ' +
      'read, so there is nothing to search.';
    return;
  }
  var SHOWN = [SHOWN];
  var photos = data.photos, folders = data.folders, discs = data.discs, backups = data.backups;
  var n = photos.length;

  // Names are searched without regard to case, composed alike (a name written on another system may spell an
  // accented letter as two characters).
  var beyondAscii = /[^\x00-\x7f]/;
  var fold = function (s) { return (beyondAscii.test(s) ? s.normalize('NFC') : s).toLowerCase(); };
  var foldedFolders = folders.map(fold);
  var foldedNames = new Array(n), folderOf = new Int32Array(n);
  for (var i = 0; i < n; i++) {
    foldedNames[i] = fold(photos[i][2]);
    folderOf[i] = photos[i][1];
  }
  status.setAttribute('data-ready-ms', performance.now().toFixed(1));

  // A byte that is not UTF-8 comes as a lone surrogate, U+DC80 to U+DCFF: shown as a replacement character, and
  // percent-encoded as the byte itself in a link.
  var shown = function (s) { return s.replace(/[\udc80-\udcff]/gu, '\ufffd'); };
  var segment = function (s) {
    try { return encodeURIComponent(s); } catch (e) { /* a byte that is not UTF-8 */ }
    var out = '';
    for (var ch of s) {
      var c = ch.codePointAt(0);
      out += c >= 0xdc80 && c <= 0xdcff ? '%' + (c & 0xff).toString(16).toUpperCase() : encodeURIComponent(ch);
    }
    return out;
  };
  // This page lies in "Photo Index Files" at the disc's root.
  var link = function (path) { return '../' + path.split('/').map(segment).join('/'); };
  // 12,345 (toLocaleString makes a number format at every call: too slow for every row)
  var number = function (k) { return String(k).replace(/\B(?=(\d{3})+$)/g, ','); };
  var count = function (k, what) { return number(k) + ' ' + what + (k === 1 ? '' : 's'); };
  var size = function (b) {
    if (b < 1000) return b + ' bytes';
    var units = ['kB', 'MB', 'GB', 'TB'], u = -1;
    do { b /= 1000; u++; } while (b >= 999.95 && u < units.length - 1);
    return b.toFixed(b < 10 ? 1 : 0) + ' ' + units[u];
  };
  var cell = function (tr, text, className) {
    var td = document.createElement('td');
    td.className = className;
    td.textContent = text;
    tr.appendChild(td);
    return td;
  };

  var query = '', matches = [], drawn = 0;
  var tell = function () {
    var total = matches.length;
    if (!query)
      status.textContent = 'The catalogue holds ' + count(n, 'photograph') + ' on ' + count(discs.length, 'disc') +
        ' of ' + count(backups.length, 'backup') + '.';
    else if (!total)
      status.textContent = 'No photograph has \u201c' + query + '\u201d in its name or folder.';
    else if (drawn < total)
      status.textContent = count(total, 'photograph') + ' found; the first ' + number(drawn) +
        ' are shown, and ' + number(total - drawn) + ' more. Type more of the name to narrow ' +
        'the list, or show more.';
    else
      status.textContent = count(total, 'photograph') + ' found.';
  };
  var draw = function (k) {
    var end = Math.min(matches.length, drawn + k), rowsMade = document.createDocumentFragment();
    for (; drawn < end; drawn++) {
      var p = photos[matches[drawn]], d = discs[p[0]], folder = folders[p[1]];
      var tr = document.createElement('tr');
      var name = cell(tr, '', 'name');
      name.title = 'On the computer: ' + shown(data.sourceFolders[p[5]] + (p.length > 6 ? p[6] : p[2]));
      if (p[0] === data.here) {
        var a = document.createElement('a');
        a.href = link(folder + p[2]);
        a.textContent = shown(p[2]);
        name.appendChild(a);
      } else {
        name.textContent = shown(p[2]);
      }
      cell(tr, folder ? shown(folder.slice(0, -1)) : '/', 'folder');
      cell(tr, backups[d.backup], 'backup');
      var disc = cell(tr, 'disc ' + d.disc + (d.of ? ' of ' + d.of : ''), 'disc');
      if (p[0] === data.here) {
        var here = document.createElement('span');
        here.className = 'here';
        here.textContent = 'this disc';
        disc.appendChild(here);
      }
      var label = document.createElement('span');
      label.className = 'label';
      label.textContent = d.label ? 'label ' + d.label : 'no label';
      disc.appendChild(label);
      cell(tr, size(p[3]), 'size').title = number(p[3]) + ' bytes';
      rowsMade.appendChild(tr);
    }
    rows.appendChild(rowsMade);
    table.hidden = matches.length === 0;
    more.hidden = drawn >= matches.length;
    tell();
  };

  // Every word of the query must be in the photograph's folder or in its name; a word with a "/" may also span
  // them.
  var search = function (text) {
    var start = performance.now();
    query = text.trim();
    var words = fold(query).split(/\s+/).filter(function (w) { return w; }).slice(0, 30);
    matches = [];
    if (words.length) {
      var all = (1 << words.length) - 1, held = new Int32Array(folders.length);
      for (var f = 0; f < folders.length; f++)
        for (var w = 0; w < words.length; w++)
          if (foldedFolders[f].indexOf(words[w]) >= 0) held[f] |= 1 << w;
      photo: for (var i = 0; i < n; i++) {
        var got = held[folderOf[i]];
        if (got !== all)
          for (var v = 0; v < words.length; v++) {
            if (got & (1 << v) || foldedNames[i].indexOf(words[v]) >= 0) continue;
            if (words[v].indexOf('/') < 0 || (foldedFolders[folderOf[i]] + foldedNames[i]).indexOf(words[v]) < 0)
              continue photo;
          }
        matches.push(i);
      }
    }
    rows.textContent = '';
    drawn = 0;
    draw(SHOWN);
    table.getBoundingClientRect(); // laid out: what the next frame paints
    status.setAttribute('data-find-ms', (performance.now() - start).toFixed(1));
    status.setAttribute('data-matches', String(matches.length));
  };

  form.hidden = false;
  form.addEventListener('submit', function (e) { e.preventDefault(); search(input.value); });
  input.addEventListener('input', function () { search(input.value); });
  more.addEventListener('click', function () { draw(SHOWN); });
  // find.htm?q=beach begins with that search.
  var first = new URLSearchParams(location.search).get('q');
  if (first) {
    input.value = first;
    document.body.getBoundingClientRect(); // the page laid out first, as it is when someone types
    search(first);
  } else {
    tell();
  }
  input.focus();
})();
</script>
</body>
</html>
)page";

// Each distinct string once, numbered in the order it first came.
class Strings {
public:
    int Of(const std::string& text) {
        // try_emplace offers the next number and keeps an existing one, so "a", "b", "a" get 0, 1,
        // 0. The list grows only for a new text, so each string's index in it equals its number.
        const auto [at, added] = numbers_.try_emplace(text, static_cast<int>(list_.size()));
        if (added)
            list_.push_back(text);
        return at->second;
    }
    const std::vector<std::string>& List() const { return list_; }

private:
    std::unordered_map<std::string, int> numbers_;
    std::vector<std::string> list_;
};

// `path` cut after its last "/": the folder with its "/" ("" for none), and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // "2005/June/a.jpg" gives "2005/June/" and "a.jpg". The folder keeps its "/", which lets the
    // page join folder and name directly and strip the last character to show the folder.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

void AppendList(std::string& out, const char* field, const std::vector<std::string>& texts) {
    // Writes one named array with a string on each line. An empty list gives "[", a line feed and
    // "]," so the object stays well formed.
    out += std::string("\"") + field + "\": [";
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? ",\n" : "\n") + FindPage::JsonString(texts[i]);
    out += "\n],\n";
}

} // namespace

std::string FindPage::Page(const std::string& title) {
    PageTemplate::Values values = SiteTexts::PageValues(title);
    // [SHOWN] is the number of rows the page's script draws at first and at each "Show more".
    values["[SHOWN]"] = std::to_string(kShown);
    return PageTemplate::Fill(kPageText, values);
}

std::string FindPage::Data(const std::string& title, const std::vector<CataloguedPhoto>& catalogue,
                           const std::vector<PlannedPhoto>& photos, const std::string& label) {
    // Each table numbers its strings in the order they are first met in the catalogue, and the
    // rows refer to those numbers.
    Strings backups, folders, sourceFolders;
    using DiscKey = std::tuple<int, std::string, int, int>; // backup, label, disc, discs
    // A disc is one distinct combination of backup, label, disc number and disc count. It is
    // numbered in the order it first appears.
    std::map<DiscKey, int> discNumbers;
    // Pointers to keys inside discNumbers. They stay valid because a std::map does not move its
    // nodes when others are inserted.
    std::vector<const DiscKey*> discs;

    // Views into `photos`, which outlives this function's use of them. A catalogued photograph is
    // on this disc when both its disc path and its source match a planned photograph.
    std::set<std::pair<std::string_view, std::string_view>> onThisDisc; // disc path, source
    for (const PlannedPhoto& photo : photos)
        onThisDisc.emplace(photo.discPath, photo.source);
    // Indexed like discs: for each disc, how many of its photographs are also planned for this
    // disc.
    std::vector<std::size_t> heldHere;

    std::string rows;
    // Reserves about 120 bytes per row, so the row text is rarely reallocated while it grows.
    rows.reserve(catalogue.size() * 120);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const CataloguedPhoto& photo = catalogue[i];
        const auto [at, added] = discNumbers.try_emplace(
            DiscKey{backups.Of(photo.backup), photo.label, photo.disc, photo.discs}, static_cast<int>(discs.size()));
        if (added) {
            // A new disc gets its pointer and a zero count at the same index as its number.
            discs.push_back(&at->first);
            heldHere.push_back(0);
        }
        const int disc = at->second;
        // Only catalogue entries whose label matches this disc's label are counted.
        if (photo.label == label && onThisDisc.count({photo.discPath, photo.source}))
            ++heldHere[static_cast<std::size_t>(disc)];

        const auto [folder, name] = SplitPath(photo.discPath);
        const auto [sourceFolder, sourceName] = SplitPath(photo.source);
        // Row layout: disc, folder number, name, size, SHA-256, source folder number, and then the
        // source name only when it differs from the name on the disc. The page reads the name at
        // index 2 when there is no seventh item.
        rows += i ? ",\n[" : "\n[";
        rows += std::to_string(disc) + "," + std::to_string(folders.Of(folder)) + "," + JsonString(name) + "," +
                std::to_string(photo.size) + "," + JsonString(photo.sha256) + "," +
                std::to_string(sourceFolders.Of(sourceFolder));
        if (sourceName != name)
            rows += "," + JsonString(sourceName);
        rows += "]";
    }

    int here = -1;
    // Picks the disc with the largest count, with later discs winning ties. Counts {0, 5, 5} give
    // 2. With no count above 0, here stays -1 and the page links no photograph to this disc.
    for (std::size_t disc = 0; disc < heldHere.size(); ++disc)
        if (heldHere[disc] > 0 && (here < 0 || heldHere[disc] >= heldHere[static_cast<std::size_t>(here)]))
            here = static_cast<int>(disc);

    // The result is a script rather than plain JSON: a comment line, then a global variable
    // assigned an object literal. This lets the page load it with a script tag from a local disc.
    std::string out = "// Orvanel's catalogue: every photograph backed up so far, and the disc that holds it.\n";
    out += std::string("var ") + kVariable + " = {\n";
    out += "\"format\": \"Orvanel catalogue\",\n\"version\": 1,\n";
    out += "\"title\": " + JsonString(title) + ",\n";
    out += "\"here\": " + std::to_string(here) + ",\n";
    AppendList(out, "backups", backups.List());
    // Each disc refers to its backup by that backup's number in the backups list written above.
    out += "\"discs\": [";
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const auto& [backup, discLabel, disc, of] = *discs[i];
        out += (i ? ",\n" : "\n");
        out += "{\"backup\": " + std::to_string(backup) + ", \"label\": " + JsonString(discLabel) +
               ", \"disc\": " + std::to_string(disc) + ", \"of\": " + std::to_string(of) + "}";
    }
    out += "\n],\n";
    AppendList(out, "folders", folders.List());
    AppendList(out, "sourceFolders", sourceFolders.List());
    // The rows were built first because the tables they refer to were filled in the same pass, and
    // the rows come last in the object.
    out += "\"photos\": [" + rows + "\n]\n};\n";
    return out;
}

std::string FindPage::JsonString(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    const auto escape = [&](unsigned unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(unit >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
                escape(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A UTF-8 sequence: its length from its lead byte, the smallest character it may hold, then its bytes.
        std::size_t length = 0;
        unsigned character = 0, smallest = 0;
        // The lead byte's pattern sets the length. A byte that fits none of them, such as a stray
        // continuation byte, leaves the length at 0 and is treated as invalid.
        if ((c & 0xE0) == 0xC0) {
            length = 2, character = c & 0x1Fu, smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, character = c & 0x0Fu, smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, character = c & 0x07u, smallest = 0x10000;
        }
        // A sequence that would run past the end of the text is invalid.
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            character = (character << 6) | (next & 0x3Fu);
        }
        // Overlong forms, values above U+10FFFF and encoded surrogates are rejected. C0 80 encodes
        // 0 in two bytes, below the smallest value 0x80, so C0 and then 80 are each escaped alone.
        valid = valid && character >= smallest && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
        if (!valid) {
            escape(0xDC00 | c); // one byte that is not UTF-8; the next may begin a character
            ++i;
            continue;
        }
        if (character >= 0x10000) {
            character -= 0x10000;
            escape(0xD800 | (character >> 10));
            escape(0xDC00 | (character & 0x3FF));
        } else {
            escape(character);
        }
        i += length;
    }
    out += '"';
    return out;
}
