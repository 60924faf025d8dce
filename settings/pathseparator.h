// The separator between the settings folder and a file name. The settings files have always
// been addressed as folder, backslash, file name; only where Windows is not does the
// backslash have to become the platform's own separator to reach the folder at all.
#ifndef ARDO_SETTINGS_PATHSEPARATOR_H
#define ARDO_SETTINGS_PATHSEPARATOR_H

inline char PathSeparator() {
#if defined(_WIN32)
    return '\\';
#else
    return '/';
#endif
}

#endif
