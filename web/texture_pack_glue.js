// Texture-pack glue: the pack database, image decoding and the page's ways in for a player's
// images (a drop onto the page, the #texture-pack-input element). The decisions stay in C++;
// this file only moves bytes across.
mergeInto(LibraryManager.library, {
  $CfPacks__deps: ['malloc', 'free'],
  $CfPacks: {
    db: Promise.resolve(null),
    storeName: 'packs',
    pending: null,
    decodeQueue: [],
    // Calls a C++ export, copying strings and byte arrays into the heap for the duration.
    call: function(f, args) {
      var ptrs = [];
      var conv = args.map(function(a) {
        if (typeof a === 'string') {
          var n = lengthBytesUTF8(a) + 1;
          var s = _malloc(n);
          ptrs.push(s);
          stringToUTF8(a, s, n);
          return s;
        }
        if (a instanceof Uint8Array || a instanceof Uint8ClampedArray) {
          var p = _malloc(Math.max(1, a.length));
          ptrs.push(p);
          HEAPU8.set(a, p);
          return p;
        }
        return a;
      });
      try {
        return f.apply(null, conv);
      } finally {
        ptrs.forEach(function(p) { _free(p); });
      }
    },
    // Runs one write in its own transaction and answers its ticket once: 1 when the
    // transaction completed, 0 when it failed or aborted, 2 when the database never opened.
    write: function(op, ticket) {
      CfPacks.db.then(function(db) {
        if (!db) return _cf_idb_answer(ticket, 2);
        var answered = false;
        var answer = function(outcome, ev) {
          if (ev && ev.preventDefault) ev.preventDefault();
          if (answered) return;
          answered = true;
          _cf_idb_answer(ticket, outcome);
        };
        try {
          var tx = db.transaction(CfPacks.storeName, 'readwrite');
          tx.oncomplete = function() { answer(1, null); };
          tx.onerror = function(ev) { answer(0, ev); };
          tx.onabort = function(ev) { answer(0, ev); };
          op(tx.objectStore(CfPacks.storeName));
        } catch (e) {
          answer(0, null);
        }
      });
    },
    // A file's pixels as {w, h, rgba}, or null when the browser cannot read it as an image.
    decode: async function(bytes) {
      try {
        var bmp = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        var w = bmp.width, h = bmp.height;
        // Far past the largest tile: not worth a copy into the game's memory; skipped like junk.
        if (w > 1024 || h > 1024) {
          if (bmp.close) bmp.close();
          return null;
        }
        var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        var ctx = canvas.getContext('2d', { willReadFrequently: true });
        ctx.drawImage(bmp, 0, 0);
        if (bmp.close) bmp.close();
        return { w: w, h: h, rgba: ctx.getImageData(0, 0, w, h).data };
      } catch (e) {
        return null;
      }
    },
    // Decodes every file, then hands them to C++ in one go; kind 0 is the start-up pack, 1 a
    // player's files.
    deliver: async function(files, kind) {
      var images = [];
      for (var i = 0; i < files.length; ++i) images.push(await CfPacks.decode(files[i].bytes));
      for (var j = 0; j < files.length; ++j) {
        var img = images[j];
        CfPacks.call(_cf_pack_file, [files[j].path, files[j].bytes, files[j].bytes.length,
                                     img ? img.w : 0, img ? img.h : 0, img ? img.rgba : new Uint8Array(0)]);
      }
      _cf_pack_files_done(kind);
    },
    fromFiles: async function(list) {
      var files = [];
      for (var i = 0; i < list.length; ++i) {
        try {
          files.push({ path: list[i].path, bytes: new Uint8Array(await list[i].file.arrayBuffer()) });
        } catch (e) {
        }
      }
      if (files.length) await CfPacks.deliver(files, 1);
    },
    // A dropped folder's files, with their paths below the drop.
    entryFiles: async function(entry, prefix, out) {
      if (entry.isFile) {
        var file = await new Promise(function(res, rej) { entry.file(res, rej); });
        out.push({ path: prefix + file.name, file: file });
      } else if (entry.isDirectory) {
        var reader = entry.createReader();
        for (;;) {
          var batch = await new Promise(function(res, rej) { reader.readEntries(res, rej); });
          if (!batch.length) break;
          for (var i = 0; i < batch.length; ++i) await CfPacks.entryFiles(batch[i], prefix + entry.name + '/', out);
        }
      }
    },
  },

  cf_idb_open__deps: ['$CfPacks'],
  cf_idb_open: function(database, version, storeName) {
    var dbName = UTF8ToString(database);
    CfPacks.storeName = UTF8ToString(storeName);
    CfPacks.db = new Promise(function(resolve) {
      try {
        var req = indexedDB.open(dbName, version);
        req.onupgradeneeded = function() {
          if (!req.result.objectStoreNames.contains(CfPacks.storeName))
            req.result.createObjectStore(CfPacks.storeName, { keyPath: 'id' });
        };
        req.onsuccess = function() { resolve(req.result); };
        req.onerror = function(ev) {
          ev.preventDefault();
          resolve(null);
        };
      } catch (e) {
        resolve(null);
      }
    });
    CfPacks.db.then(function(db) {
      if (!db) return _cf_idb_loaded(0);
      try {
        var all = db.transaction(CfPacks.storeName, 'readonly').objectStore(CfPacks.storeName).getAll();
        all.onsuccess = function() {
          (all.result || []).forEach(function(r) {
            if (!r || typeof r.id !== 'string' || !r.tiles || typeof r.tiles !== 'object') return;
            CfPacks.call(_cf_idb_record, [r.id, String(r.name || ''), Number(r.savedAt) || 0]);
            Object.keys(r.tiles).forEach(function(name) {
              var t = r.tiles[name];
              var bytes = t instanceof Uint8Array ? t : t instanceof ArrayBuffer ? new Uint8Array(t) : null;
              if (bytes) CfPacks.call(_cf_idb_tile, [name, bytes, bytes.length]);
            });
          });
          _cf_idb_loaded(1);
        };
        all.onerror = function(ev) {
          ev.preventDefault();
          _cf_idb_loaded(2);
        };
      } catch (e) {
        _cf_idb_loaded(2);
      }
    });
  },

  cf_idb_put_begin__deps: ['$CfPacks'],
  cf_idb_put_begin: function(id, name, savedAt) {
    CfPacks.pending = { id: UTF8ToString(id), name: UTF8ToString(name), tiles: {}, savedAt: savedAt };
  },
  cf_idb_put_tile__deps: ['$CfPacks'],
  cf_idb_put_tile: function(name, data, size) {
    if (CfPacks.pending) CfPacks.pending.tiles[UTF8ToString(name)] = HEAPU8.slice(data, data + size);
  },
  cf_idb_put_end__deps: ['$CfPacks'],
  cf_idb_put_end: function(ticket) {
    var record = CfPacks.pending;
    CfPacks.pending = null;
    if (record) CfPacks.write(function(store) { store.put(record); }, ticket);
  },
  cf_idb_delete__deps: ['$CfPacks'],
  cf_idb_delete: function(id, ticket) {
    var key = UTF8ToString(id);
    CfPacks.write(function(store) { store.delete(key); }, ticket);
  },

  // Asks for a stored file to be decoded; cf_pack_decode_run then delivers them all.
  cf_pack_decode__deps: ['$CfPacks'],
  cf_pack_decode: function(name, data, size) {
    CfPacks.decodeQueue.push({ path: UTF8ToString(name), bytes: HEAPU8.slice(data, data + size) });
  },
  cf_pack_decode_run__deps: ['$CfPacks'],
  cf_pack_decode_run: function(kind) {
    var files = CfPacks.decodeQueue;
    CfPacks.decodeQueue = [];
    CfPacks.deliver(files, kind);
  },

  // Images dropped on the page (files or folders) and files chosen on the pack input.
  cf_pack_input_install__deps: ['$CfPacks'],
  cf_pack_input_install: function(inputId) {
    var input = document.getElementById(UTF8ToString(inputId));
    if (input) {
      input.addEventListener('change', function() {
        var list = Array.from(input.files || []).map(function(f) { return { path: f.webkitRelativePath || f.name, file: f }; });
        input.value = '';
        CfPacks.fromFiles(list);
      });
    }
    var hasFiles = function(ev) {
      return ev.dataTransfer && Array.from(ev.dataTransfer.types || []).indexOf('Files') >= 0;
    };
    window.addEventListener('dragover', function(ev) {
      if (!hasFiles(ev)) return;
      ev.preventDefault();
      ev.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', async function(ev) {
      if (!hasFiles(ev)) return;
      ev.preventDefault();
      var entries = Array.from(ev.dataTransfer.items || []).map(function(item) {
        return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      });
      var plain = Array.from(ev.dataTransfer.files || []);
      var list = [];
      try {
        if (entries.length && entries.every(function(e) { return e; })) {
          for (var i = 0; i < entries.length; ++i) await CfPacks.entryFiles(entries[i], '', list);
        } else {
          list = plain.map(function(f) { return { path: f.name, file: f }; });
        }
      } catch (e) {
        list = plain.map(function(f) { return { path: f.name, file: f }; });
      }
      CfPacks.fromFiles(list);
    });
  },
});
