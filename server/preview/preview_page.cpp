#include "server/preview/preview_page.h"

namespace skindbserver {

namespace {

constexpr const char* kPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skin preview</title>
<style>
body { font-family: sans-serif; margin: 0 auto; padding: 1em; max-width: 60em; line-height: 1.4; }
h1 { font-size: 1.5em; margin: 0 0 .5em; }
#drop { border: 2px dashed #777; border-radius: .5em; padding: 1.5em 1em; text-align: center; }
#drop.over { background: #e8f0ff; border-color: #247; }
#status { min-height: 1.4em; font-weight: bold; }
#findings li.error { color: #a00; }
#findings li.warning { color: #850; }
/* Every picture at its own size, never resampled (the border lies outside
   it); a screen too narrow scrolls sideways. */
figure { margin: 0 0 1em; overflow-x: auto; }
img { max-width: none; border: 1px solid #ccc; }
#views { display: flex; flex-wrap: wrap; gap: 1em; }
#views figure { flex: 0 1 auto; min-width: 0; }
</style>
</head>
<body>
<main>
<nav id="gallery-link" hidden><a href="./">The skin gallery</a></nav>
<h1>Skin preview</h1>
<p>Choose or drop a skin's ZIP archive (skin.xml and its five bitmaps, at most 8 MiB).
It is drawn exactly as the cartridge menu draws it, and checked; nothing is kept.</p>
<form id="upload">
<div id="drop">
<label for="file">Skin archive (.zip)</label>
<input id="file" name="file" type="file" accept=".zip,application/zip">
<button type="submit">Preview</button>
<p>or drop the file here</p>
</div>
</form>
<noscript><p>This page needs JavaScript to send the archive. Without it, POST the
archive to this address, e.g. <code>curl --data-binary @skin.zip URL</code>.</p></noscript>
<p id="status" role="status"></p>
<section id="result" hidden>
<h2>Findings</h2>
<ul id="findings"></ul>
<h2>All views</h2>
<figure id="overview"></figure>
<h2>The six views</h2>
<div id="views"></div>
</section>
</main>
<script src="preview.js" defer></script>
</body>
</html>
)html";

// The page's script, served as PATH/preview.js: the page's policy allows no
// inline script.
constexpr const char* kScript = R"js("use strict";
const names = {menu: "Main Menu", rom: "Rom View", file: "File View", cheat: "Cheat View",
               misc: "Settings", actcheat: "Act. Cheats"};
const $ = (id) => document.getElementById(id);

function picture(image, alt, id) {
  const img = document.createElement("img");
  img.src = "data:image/png;base64," + image.png;
  img.width = image.width;
  img.height = image.height;
  img.alt = alt;
  img.id = id;
  return img;
}

function show(answer) {
  const findings = $("findings");
  findings.replaceChildren();
  for (const f of answer.findings || []) {
    const li = document.createElement("li");
    li.className = f.severity;
    li.textContent = f.severity + ": " + f.file + ": " + f.message;
    findings.append(li);
  }
  if (!findings.children.length) findings.append(Object.assign(
      document.createElement("li"), {textContent: "No findings: the skin loads as it is."}));
  $("overview").replaceChildren();
  $("views").replaceChildren();
  if (answer.overview) {
    const caption = document.createElement("figcaption");
    caption.textContent = "All views, composed (" + answer.overview.width + " \u00d7 " +
                          answer.overview.height + ")";
    $("overview").append(picture(answer.overview, "All views of the skin, composed",
                                 "view-overview"), caption);
  }
  for (const [key, image] of Object.entries(answer.views || {})) {
    const figure = document.createElement("figure");
    const caption = document.createElement("figcaption");
    caption.textContent = names[key] || key;
    figure.append(picture(image, (names[key] || key) + " of the skin", "view-" + key), caption);
    $("views").append(figure);
  }
  $("result").hidden = false;
}

async function send(file) {
  if (!file) return;
  $("status").textContent = "Drawing " + file.name + "\u2026";
  $("result").hidden = true;
  let answer = {};
  let status = 0;
  try {
    const response = await fetch(location.pathname + location.search, {
      method: "POST", headers: {"Content-Type": "application/zip"}, body: file});
    status = response.status;
    answer = await response.json().catch(() => ({error: "the server answered " + status}));
  } catch (e) {
    answer = {error: "the server cannot be reached"};
  }
  if (answer.error) {
    $("status").textContent = "Not drawn: " + answer.error;
    return;
  }
  $("status").textContent = status === 200 ? file.name + ": drawn"
                                           : file.name + ": the skin does not load";
  show(answer);
}

// Each skin is sent once: by "Preview" or by a drop (choosing the file only
// chooses it).
$("upload").addEventListener("submit", (e) => { e.preventDefault(); send($("file").files[0]); });
// The gallery beside this page, when the server publishes one.
fetch("./", {method: "HEAD"}).then((r) => { if (r.ok) $("gallery-link").hidden = false; },
                                    () => {});
const drop = $("drop");
drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", (e) => {
  e.preventDefault();
  drop.classList.remove("over");
  send(e.dataTransfer.files[0]);
});
)js";

}  // namespace

const std::string& PreviewScript() {
  static const std::string script = kScript;
  return script;
}

const std::string& PreviewPage() {
  static const std::string page = kPage;
  return page;
}

}  // namespace skindbserver
