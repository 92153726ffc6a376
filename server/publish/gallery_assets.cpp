// The gallery's style sheet and script: small, our own, nothing fetched.
#include "server/publish/gallery_pages.h"

namespace skindbserver {

std::string GalleryStyleSheet() {
  return std::string("/* ") + kGalleryMark + " */\n" + R"(:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif;
  color: #1d1f24; background: #f4f5f7; }
header, main, footer { max-width: 1160px; margin: 0 auto; padding: 0 16px; }
header { padding-top: 12px; padding-bottom: 12px; }
header nav { font-size: 15px; overflow-wrap: anywhere; }
a { color: #1f5fbf; }
a:hover { color: #0b3d86; }
h1 { font-size: 1.8rem; line-height: 1.2; margin: 0.3em 0 0.4em; overflow-wrap: anywhere; }
h2 { font-size: 1.3rem; margin: 1.4em 0 0.6em; }
main h2, main h3 { overflow-wrap: anywhere; }
.version { font-weight: normal; color: #5b606b; }
.byline, .count, .author, footer { color: #5b606b; }
footer { font-size: 14px; padding-top: 24px; padding-bottom: 24px; }
img { max-width: 100%; height: auto; }
.cards { list-style: none; padding: 0; margin: 0; display: grid; gap: 16px;
  grid-template-columns: repeat(auto-fill, minmax(160px, 1fr)); }
.card { background: #fff; border: 1px solid #dcdfe5; border-radius: 8px; padding: 10px;
  text-align: center; }
.card img { display: block; margin: 0 auto 8px; }
.card h2, .card h3 { font-size: 1rem; margin: 0 0 2px; }
.card h2 a, .card h3 a { text-decoration: none; }
.card .author { margin: 0; font-size: 14px; overflow-wrap: anywhere; }
.categories { padding-left: 1.2em; }
.categories li { margin: 0.25em 0; overflow-wrap: anywhere; }
.pager { display: flex; flex-wrap: wrap; gap: 8px 14px; align-items: baseline; margin: 14px 0; }
.pager .off { color: #9aa0aa; }
.pager .at { font-weight: 600; }
.filter { margin: 10px 0 16px; }
.filter input { font: inherit; padding: 4px 8px; width: min(100%, 18em); }
[hidden] { display: none !important; }
.button { display: inline-block; background: #1f5fbf; color: #fff; padding: 8px 16px;
  border-radius: 6px; text-decoration: none; font-weight: 600; }
.button:hover { background: #0b3d86; color: #fff; }
/* The skin's pictures at their own size, never resampled: the border lies
   outside the picture, and a screen too narrow scrolls sideways. */
.picture { overflow-x: auto; margin: 0 0 1em; }
.picture img { max-width: none; height: auto; }
.overview { box-sizing: content-box; background: #fff; border: 1px solid #dcdfe5; }
.views { list-style: none; padding: 0; margin: 0; display: grid; gap: 16px;
  grid-template-columns: repeat(auto-fill, minmax(256px, 1fr)); }
.views figure { margin: 0; text-align: center; }
.views img { image-rendering: pixelated; }
.views figcaption { font-size: 14px; color: #5b606b; }
.findings li { overflow-wrap: anywhere; }
@media (max-width: 480px) {
  h1 { font-size: 1.45rem; }
  .cards { grid-template-columns: repeat(2, minmax(0, 1fr)); gap: 10px; }
  .card { padding: 6px; }
  .views { grid-template-columns: 1fr; }
}
)";
}

std::string GalleryScript() {
  return std::string("/* ") + kGalleryMark + " */\n" +
         R"(// Shows the link to the preview page when the server offers one.
(function () {
  var link = document.getElementById('preview-link');
  if (!link || !window.fetch) return;
  fetch(link.querySelector('a').href, {method: 'HEAD'}).then(function (r) {
    if (r.ok) link.hidden = false;
  }, function () {});
})();
// Filters the skins of the page by name as the visitor types.
(function () {
  var box = document.getElementById('filter');
  if (!box) return;
  var cards = document.querySelectorAll('.cards > li');
  var count = document.getElementById('filter-count');
  box.parentNode.hidden = false;
  box.addEventListener('input', function () {
    var wanted = box.value.trim().toLowerCase();
    var shown = 0;
    for (var i = 0; i < cards.length; ++i) {
      var name = (cards[i].getAttribute('data-name') || '').toLowerCase();
      cards[i].hidden = name.indexOf(wanted) < 0;
      if (!cards[i].hidden) ++shown;
    }
    count.textContent = wanted ? shown + ' of ' + cards.length + ' shown' : '';
  });
})();
)";
}

}  // namespace skindbserver
