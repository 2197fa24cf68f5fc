// The rules the photo index pages are checked with: html-validate's recommended set, less the rules that are a
// matter of taste rather than of pages that every browser shows as meant.
module.exports = {
  extends: ["html-validate:recommended"],
  rules: {
    // Search engines cut page titles at about 70 characters. A view page's title is its folder's place on the disc
    // ("2019/Family/Christmas Eve - Photo index"), which a person wants whole in the window and tab; the pages are
    // read from a disc, never found through a search engine.
    "long-title": "off",
  },
};
