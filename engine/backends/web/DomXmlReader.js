// The JavaScript half of DomXmlReader.cpp: the browser's DOMParser, its tree flattened in
// document order without recursion into the block DomXmlReader.cpp reads, stopping at the
// limits as it goes.
mergeInto(LibraryManager.library, {
  kd_xml_read: function(bytes, size, maxNodes, maxDepth) {
    var encoder = new TextEncoder();
    var status = 0, message = '';
    var parents = [], elements = [], names = [], texts = [];
    var total = 8;  // the status and the count
    try {
      var view = HEAPU8.subarray(bytes, bytes + size);
      var encoding = 'utf-8';
      if (size >= 2 && view[0] === 0xff && view[1] === 0xfe) encoding = 'utf-16le';
      if (size >= 2 && view[0] === 0xfe && view[1] === 0xff) encoding = 'utf-16be';
      var text = new TextDecoder(encoding).decode(view);
      var doc = new DOMParser().parseFromString(text, 'application/xml');
      text = null;
      var errors = doc.getElementsByTagNameNS('http://www.w3.org/1999/xhtml', 'parsererror');
      if (errors.length > 0) {
        var detail = errors[0].getElementsByTagName('div');
        var why = (detail.length ? detail[0].textContent : errors[0].textContent) || 'not XML';
        status = 1;
        message = why.replace(/\s+/g, ' ').trim();
      } else {
        // [node, parent's index, depth]; children are pushed last first, so they come off in
        // document order.
        var stack = [[doc, 0, 0]];
        while (stack.length && status === 0) {
          var top = stack.pop();
          var node = top[0], index = 0;
          if (node !== doc) {
            var element = node.nodeType === 1;
            var isText = node.nodeType === 4 ||
                         (node.nodeType === 3 && !/^[ \t\r\n]*$/.test(node.data));
            if (!element && !isText) continue;
            if (parents.length >= maxNodes) {
              status = 2;
              message = 'more than ' + maxNodes + ' nodes';
              break;
            }
            if (element && top[2] > maxDepth) {
              status = 2;
              message = 'elements nested more than ' + maxDepth + ' deep';
              break;
            }
            var name = encoder.encode(element ? node.nodeName : '');
            var data = encoder.encode(element ? '' : node.data);
            parents.push(top[1]);
            elements.push(element ? 1 : 0);
            names.push(name);
            texts.push(data);
            total += 13 + name.length + data.length;
            if (!element) continue;
            index = parents.length;
          }
          for (var c = node.childNodes.length - 1; c >= 0; --c)
            stack.push([node.childNodes[c], index, top[2] + 1]);
        }
      }
    } catch (e) {
      status = 1;
      message = 'the browser cannot read it (' + (e && e.message || e) + ')';
    }
    if (status !== 0) {
      var said = encoder.encode(message);
      total = 8 + said.length;
    }
    var out = _malloc(total + 4);
    if (!out) return 0;
    var heap = new DataView(HEAPU8.buffer);
    var bytesOut = HEAPU8;
    var at = out;
    function u32(v) { heap.setUint32(at, v, true); at += 4; }
    function chunk(b) { u32(b.length); bytesOut.set(b, at); at += b.length; }
    u32(total);
    u32(status);
    if (status !== 0) {
      chunk(said);
      return out;
    }
    u32(parents.length);
    for (var i = 0; i < parents.length; ++i) {
      u32(parents[i]);
      bytesOut[at++] = elements[i];
      chunk(names[i]);
      chunk(texts[i]);
    }
    return out;
  }
});
