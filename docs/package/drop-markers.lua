-- The guide's marker comments steer scripts/guide-examples and hold the version in place; on
-- the page an engraver opens they are noise. Only a raw piece that is nothing but a comment
-- goes: anything else of raw HTML stays, so no text of the guide can vanish with a marker.
local function drop_comment(raw)
  if raw.format == "html" and raw.text:match("^%s*<!%-%-.-%-%->%s*$") then
    return {}
  end
end

return {{RawBlock = drop_comment, RawInline = drop_comment}}
