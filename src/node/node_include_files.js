// The include files of a program under node, written with node's own file
// calls. Emscripten's NODERAWFS wraps each open in an fstat and an lstat of
// the path and builds a stream for it; these calls go to node's fs once each.
// A failure comes back as minus emscripten's errno value, mapped from node's
// error code as NODERAWFS maps it.
mergeInto(LibraryManager.library, {
  $gatecalcNodeError__deps: ['$ERRNO_CODES'],
  $gatecalcNodeError: function(e) {
    if (!e.code) throw e;
    return -(ERRNO_CODES[e.code] || {{{ cDefine('EIO') }}});
  },

  // O_WRONLY | O_CREAT | O_TRUNC with mode 0666; node adds O_CLOEXEC itself.
  gatecalc_node_fs_open__deps: ['$gatecalcNodeError'],
  gatecalc_node_fs_open: function(name) {
    try {
      return fs.openSync(UTF8ToString(name), 'w', 438);
    } catch (e) {
      return gatecalcNodeError(e);
    }
  },

  gatecalc_node_fs_write__deps: ['$gatecalcNodeError'],
  gatecalc_node_fs_write: function(fd, data, size) {
    try {
      return fs.writeSync(fd, HEAPU8, data, size);
    } catch (e) {
      return gatecalcNodeError(e);
    }
  },

  gatecalc_node_fs_close__deps: ['$gatecalcNodeError'],
  gatecalc_node_fs_close: function(fd) {
    try {
      fs.closeSync(fd);
      return 0;
    } catch (e) {
      return gatecalcNodeError(e);
    }
  },
});
