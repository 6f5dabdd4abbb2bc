#pragma once

#include <QString>

// The local socket by which a second start finds the running instance: one
// per program, user and display, inside the session's private runtime folder
// (see runtimefolder.h). A start on another display, or by another user,
// never reaches it.

// The display a start belongs to: $WAYLAND_DISPLAY when set, else $DISPLAY,
// else empty (no display).
QString displayFromEnvironment(const QString& waylandDisplay, const QString& x11Display);

// A file-name part that stands for text alone: letters, digits, "." and "-"
// are kept, every other byte of its UTF-8 form becomes "_" and two hex digits
// (so ":0" is "_3a0" and different texts never share a part). A result longer
// than 40 characters is replaced by "h" and 32 hex digits of its SHA-256, to
// keep the socket path within the system's limit.
QString fileNamePart(const QString& text);

// folder + "/" + program-uid-display, each part made safe as above; without
// a display, folder + "/" + program-uid.
QString instanceSocketPath(const QString& folder, const QString& program, uint uid, const QString& display);

// The socket path of this process (executable name, user id, display of the
// environment, private runtime folder); empty, with *reason, when no private
// folder can be had: then there is no single instance.
QString sessionInstanceSocketPath(QString* reason = nullptr);
