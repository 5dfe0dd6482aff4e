// A helper object that lives with the viewport widget as its named child, made on first use.
#pragma once

#include <QLatin1String>
#include <QObject>

// The viewport's child called name, made by make(viewport) when there is none yet; T is what
// make gives, and no other child bears the name.
template <class T, class Make>
T& ViewportChild(QObject* viewport, const char* name, Make make) {
  for (QObject* child : viewport->children())
    if (child->objectName() == QLatin1String(name)) return *static_cast<T*>(child);
  T* made = make(viewport);
  made->setObjectName(QLatin1String(name));
  return *made;
}
