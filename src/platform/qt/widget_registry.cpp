#include "platform/qt/widget_registry.h"

#include "platform/number_in_use.h"

namespace qtui {

namespace {

const char* KindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Window: return "window";
    case WidgetKind::StatusBar: return "status bar";
    default: return "gadget";
  }
}

}  // namespace

Entry* WidgetRegistry::Add(int id, QWidget* widget, WidgetKind kind, int window) {
  if (Entry* live = Find(id); live && live->widget != widget) {
    platform::ReportNumberInUse(id, KindName(kind), KindName(live->kind));
    delete widget;
    return nullptr;
  }
  Entry& entry = entries_[id];
  entry = Entry{};
  entry.widget = widget;
  entry.kind = kind;
  entry.window = window;
  return &entry;
}

Entry* WidgetRegistry::Find(int id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  if (!it->second.widget) {
    entries_.erase(it);
    return nullptr;
  }
  return &it->second;
}

Entry* WidgetRegistry::FindKind(int id, bool (*accept)(WidgetKind)) {
  Entry* entry = Find(id);
  return entry && accept(entry->kind) ? entry : nullptr;
}

Entry* WidgetRegistry::Window(int id) {
  return FindKind(id, [](WidgetKind k) { return k == WidgetKind::Window; });
}

Entry* WidgetRegistry::Gadget(int id) {
  return FindKind(
      id, [](WidgetKind k) { return k != WidgetKind::Window && k != WidgetKind::StatusBar; });
}

Entry* WidgetRegistry::StatusBar(int id) {
  return FindKind(id, [](WidgetKind k) { return k == WidgetKind::StatusBar; });
}

QWidget* WidgetRegistry::WindowWidget(int id) {
  Entry* entry = Window(id);
  return entry ? entry->widget.data() : nullptr;
}

void WidgetRegistry::DeleteAll() {
  // Owned windows go with their owner, so collect the pointers first.
  std::vector<QPointer<QWidget>> windows;
  for (auto& [id, entry] : entries_)
    if (entry.kind == WidgetKind::Window) windows.push_back(entry.widget);
  // Deleting an owner nulls the pointers to its owned windows, so their turn deletes null, which
  // does nothing.
  for (QPointer<QWidget>& window : windows) delete window.data();
  entries_.clear();
}

}  // namespace qtui
