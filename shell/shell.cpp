// The shell: database location, login, main window, home screen and logout.
