// JavaScript the web build links in (emcc --js-library): what the program calls in the page.
mergeInto(LibraryManager.library, {
  // SDL's audio for the browser resumes its audio context on the first touch or key, and
  // calls back through dynCall: both must be linked in.
  busway_web_link_audio__deps: ['$autoResumeAudioContext', '$dynCall'],
  busway_web_link_audio: function () {},

  // A parameter of the page's address, as a new C string (freed by the caller), or 0.
  busway_web_query__deps: ['malloc'],
  busway_web_query: function (name) {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  },

  // Writes the data folder back to IndexedDB. One write at a time; a request during a
  // write runs once more after it.
  busway_web_save_data_folder: function () {
    if (Module.bwSaving) { Module.bwSaveAgain = true; return; }
    Module.bwSaving = true;
    FS.syncfs(false, function (err) {
      Module.bwSaving = false;
      if (err) console.error('web: saving the data folder failed: ' + err);
      if (Module.bwSaveAgain) { Module.bwSaveAgain = false; _busway_web_save_data_folder(); }
      else if (Module.onDataSaved) Module.onDataSaved();
    });
  },

  // Opens a web address in a new tab.
  busway_web_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  // Tells the page something happened: 'started', 'quit' (with the exit code), or an error.
  busway_web_notify: function (what, text, code) {
    const name = UTF8ToString(what);
    if (name === 'error' && Module.showError) Module.showError(UTF8ToString(text));
    if (name === 'started' && Module.onStarted) Module.onStarted();
    if (name === 'quit' && Module.onQuit) Module.onQuit(code);
  },
});
