-- Drives Neovim's own LSP client against qmls: outline, go to definition (the
-- client's own jump), references and the call hierarchy, on a folder. Run as
--   nvim --headless -u NONE -i NONE -n -c "luafile neovim_client.lua"
-- with QMLS (the program), QMLS_ROOT (the folder), QMLS_FILE (a file in it to open) and
-- QMLS_CASE ("sample" or "export") set; writes one line per check to QMLS_REPORT.
local qmls, root, file = os.getenv('QMLS'), os.getenv('QMLS_ROOT'), os.getenv('QMLS_FILE')
local case, report = os.getenv('QMLS_CASE'), io.open(os.getenv('QMLS_REPORT'), 'w')
local failed = 0

local function check(name, ok, detail)
  report:write((ok and 'ok ' or 'FAIL ') .. name .. (ok and '' or (': ' .. vim.inspect(detail))) .. '\n')
  if not ok then failed = failed + 1 end
end

local function finish()
  report:close()
  vim.cmd(failed == 0 and 'qall!' or 'cquit 1')
end

-- Shift-JIS sources read as such.
vim.o.fileencodings = 'ucs-bom,utf-8,cp932'
local ready = false
local id = vim.lsp.start_client({
  name = 'qmls', cmd = { qmls }, root_dir = root,
  on_init = function() ready = true end,
})
check('initialized', vim.wait(10000, function() return ready end, 20), 'no initialize answer')
local client = vim.lsp.get_client_by_id(id)
-- A workbook's modules, as the README has it: their text from the server.
vim.api.nvim_create_autocmd('BufReadCmd', { pattern = 'qmls://*', callback = function(ev)
  local r = client.request_sync('qmls/moduleText', { uri = ev.match }, 10000)
  if r and r.result then
    vim.api.nvim_buf_set_lines(ev.buf, 0, -1, false, vim.split(r.result.text, '\n'))
    vim.bo[ev.buf].modifiable = false
    vim.lsp.buf_attach_client(ev.buf, id)
  end
end })
if case == 'workbook' then
  local found = client.request_sync('workspace/symbol', { query = 'ParseJson' }, 10000)
  file = found and found.result and found.result[1] and found.result[1].location.uri or 'none'
  check('a workbook procedure found', file:sub(1, 5) == 'qmls:', found)
end
vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
if case ~= 'workbook' then vim.lsp.buf_attach_client(buf, id) end

local function ask(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  local a = answers[id]
  if not a then return nil, 'no answer' end
  return a.result, a.err
end
local uri = vim.uri_from_bufnr(buf)
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end

local symbols = ask('textDocument/documentSymbol', { textDocument = { uri = uri } }) or {}
local names = {}
for _, s in ipairs(symbols) do names[#names + 1] = s.name end

if case == 'sample' then
  check('outline', vim.deep_equal(names, { 'mcolItems', 'Form_Load', 'cmdAdd_Click', 'ShowItems', 'Form_Unload' }), names)
  -- "Call LoadStock(" in Form_Load: the client's own jump opens modStock.bas at the head.
  vim.api.nvim_win_set_cursor(0, { 72, 12 })
  vim.lsp.buf.definition()
  local jumped = vim.wait(10000, function() return vim.fn.expand('%:t') == 'modStock.bas' end, 20)
  check('definition jumps', jumped and vim.api.nvim_win_get_cursor(0)[1] == 9,
        { vim.fn.expand('%:t'), vim.api.nvim_win_get_cursor(0) })
  vim.cmd('buffer ' .. buf)
  local refs = ask('textDocument/references', vim.tbl_extend('force', at(71, 12),
    { context = { includeDeclaration = true } })) or {}
  local places = {}
  for _, r in ipairs(refs) do places[#places + 1] = vim.fn.fnamemodify(vim.uri_to_fname(r.uri), ':t') .. ':' .. r.range.start.line end
  table.sort(places)
  check('references', vim.deep_equal(places, { 'frmStock.frm:71', 'modStock.bas:8' }), places)
  local items = ask('textDocument/prepareCallHierarchy', at(89, 14)) or {}
  check('call hierarchy item', #items == 1 and items[1].name == 'ShowItems', items)
  local callers = {}
  for _, c in ipairs(ask('callHierarchy/incomingCalls', { item = items[1] }) or {}) do callers[#callers + 1] = c.from.name end
  table.sort(callers)
  check('incoming calls', vim.deep_equal(callers, { 'Form_Load', 'cmdAdd_Click' }), callers)
  local hover = ask('textDocument/hover', at(71, 12))
  check('hover', hover and hover.contents.value:find('在庫ファイルを読み込んで商品を集める', 1, true) ~= nil, hover)
elseif case == 'workbook' then
  check('its text', vim.fn.search('Public Function ParseJson') > 0, vim.api.nvim_buf_get_lines(buf, 0, 5, false))
  -- The client's own jump, inside the workbook's module: a call of json_ParseObject.
  local line = vim.fn.search('= json_ParseObject(')
  local col = vim.fn.col('.') + 2
  vim.api.nvim_win_set_cursor(0, { line, col })
  local def = ask('textDocument/definition', at(line - 1, col)) or {}
  check('definition in a qmls: module', #def == 1 and def[1].uri == file, def)
  vim.lsp.buf.definition()
  local target = def[1] and def[1].range.start.line + 1 or -1
  check('definition jumps', vim.wait(10000, function() return vim.api.nvim_win_get_cursor(0)[1] == target end, 20),
        { target, vim.api.nvim_win_get_cursor(0) })
  local refs = ask('textDocument/references', vim.tbl_extend('force', at(target - 1, def[1].range.start.character),
    { context = { includeDeclaration = true } })) or {}
  check('references', #refs >= 2, refs)
else
  -- A folder that qmdump --export wrote: every procedure of the file is in its outline,
  -- each is its own definition and reference, and the hierarchy answers for each.
  check('outline', #names > 0, names)
  local procedures, last = 0, ''
  for _, s in ipairs(symbols) do
    if (s.kind == 12 or s.kind == 6) and not (s.detail or ''):find('Declare') then
      procedures = procedures + 1
      last = s.name
      local p = s.selectionRange.start
      local def = ask('textDocument/definition', at(p.line, p.character)) or {}
      local refs = ask('textDocument/references', vim.tbl_extend('force', at(p.line, p.character),
        { context = { includeDeclaration = true } })) or {}
      local items = ask('textDocument/prepareCallHierarchy', at(p.line, p.character)) or {}
      local ok = #def == 1 and def[1].range.start.line == p.line and #refs >= 1 and #items == 1
      if ok then
        local incoming, err = ask('callHierarchy/incomingCalls', { item = items[1] })
        ok = incoming ~= nil and err == nil
      end
      check('procedure ' .. s.name, ok, { def, #refs, items })
    end
  end
  check('procedures found', procedures > 0, procedures)
  local found = ask('workspace/symbol', { query = last }) or {}
  check('workspace symbols', #found > 0 and found[1].name == last, found)
end
vim.lsp.stop_client(id)
finish()
