// The plug-in manager library.
