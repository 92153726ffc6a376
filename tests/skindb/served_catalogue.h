/*
 * Builds a skin catalogue in memory: strings from SkinElement are joined and handed to Catalogue,
 * which wraps them in one XML document, while SmallPng makes image bytes.
 */
#pragma once
// Catalogue texts and a screenshot for the browser tests that serve their
// own catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"

namespace test {

// Arguments go in verbatim, so a character such as & must arrive already escaped.
inline std::string SkinElement(int id, const std::string& categories, const std::string& name,
                               const std::string& scs, const std::string& zip) {
  return "<skin id=\"" + std::to_string(id) + "\" categories=\"" + categories +
         "\" date=\"1\"><name>" + name +
         "</name><author>a</author><version>1</version><info>i</info><files scs=\"" + scs +
         "\" scb=\"b.png\" zip=\"" + zip + "\"/></skin>\r\n";
}

// Text beyond ASCII must already be ISO-8859-1 bytes, as the XML header declares; empty skins
// leave an empty list.
inline std::string Catalogue(const std::string& categories, const std::string& skins,
                             int date = 7) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<skindb dt=\"" + std::to_string(date) +
         "\">\r\n<categories>" + categories + "</categories>\r\n<skins>\r\n" + skins +
         "</skins></skindb>\r\n";
}

// The result is binary: its length counts, since PNG data contains zero bytes.
inline std::string SmallPng() {
  image::Image image;
  image.width = 30;
  image.height = 46;
  image.pixels.assign(30 * 46, 0xFF2060A0u);
  std::vector<std::uint8_t> png;
  image::EncodePng24(image, png);
  return std::string(png.begin(), png.end());
}

}  // namespace test
