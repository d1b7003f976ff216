// The JavaScript half of DomXmlReader.cpp: the browser's DOMParser, its tree flattened in
// document order without recursion.
mergeInto(LibraryManager.library, {
  kd_xml_read: function(bytes, size) {
    var view = HEAPU8.subarray(bytes, bytes + size);
    var encoding = 'utf-8';
    if (size >= 2 && view[0] === 0xff && view[1] === 0xfe) encoding = 'utf-16le';
    if (size >= 2 && view[0] === 0xfe && view[1] === 0xff) encoding = 'utf-16be';
    var answer;
    try {
      var text = new TextDecoder(encoding).decode(view);
      var doc = new DOMParser().parseFromString(text, 'application/xml');
      var errors = doc.getElementsByTagNameNS('http://www.w3.org/1999/xhtml', 'parsererror');
      if (errors.length > 0) {
        var detail = errors[0].getElementsByTagName('div');
        var why = (detail.length ? detail[0].textContent : errors[0].textContent) || 'not XML';
        answer = {error: why.replace(/\s+/g, ' ').trim()};
      } else {
        var nodes = [];
        var stack = [[doc, 0]];
        // Children are pushed last first, so they come off in document order.
        while (stack.length) {
          var top = stack.pop();
          var node = top[0], parent = top[1];
          var index = 0;
          if (node !== doc) {
            if (node.nodeType === 1) {
              nodes.push([parent, 1, node.nodeName, '']);
            } else if (node.nodeType === 4 ||
                       (node.nodeType === 3 && !/^[ \t\r\n]*$/.test(node.data))) {
              nodes.push([parent, 0, '', node.data]);
              continue;
            } else {
              continue;
            }
            index = nodes.length;
          }
          for (var c = node.childNodes.length - 1; c >= 0; --c) stack.push([node.childNodes[c], index]);
        }
        answer = {nodes: nodes};
      }
    } catch (e) {
      answer = {error: 'the browser cannot read it (' + (e && e.message || e) + ')'};
    }
    var json = JSON.stringify(answer);
    var length = lengthBytesUTF8(json) + 1;
    var out = _malloc(length);
    stringToUTF8(json, out, length);
    return out;
  }
});
